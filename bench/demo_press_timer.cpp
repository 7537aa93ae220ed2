// One measurement for bench/demo_player_start.sh, the way a person sees it:
// the time until pixels of a given colour are on the screen, read from the X
// server's root window at its centre.
//
//   demo_press_timer page PAGE_PROGRAM
//     starts the engine's own page (webengine_blank_page --color red --stay)
//     and times it until the screen centre turns red: the baseline.
//   demo_press_timer cold|standby PLAYER MOVIE [SETTLE_MS]
//     shows a stand-in of the results window with its button "操作演示";
//     with `standby` a waiting player is started once the window shows, as
//     the results window does. After SETTLE_MS (the examinee reading the
//     results) a synthesized click presses the button, which plays MOVIE
//     (cold: a player started for it, as before players waited); timed from
//     the click until the screen centre shows the movie's background colour
//     (the bench movie's 32, 128, 32), then the player is closed.
// Prints the milliseconds.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "media/demo_message_sink.h"
#include "media/demo_player_launch.h"
#include "media/demo_player_standby.h"
#include "platform/linux_platform.h"

// clang-format off
// Xlib last: its macros (Bool, Status, CursorShape) would break Qt's headers
// and the platform's Status.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

namespace {

using Clock = std::chrono::steady_clock;

struct Colour {
  int r, g, b;
};
constexpr Colour kRed{255, 0, 0};
constexpr Colour kMovie{32, 128, 32};
constexpr auto kGiveUp = std::chrono::seconds(60);

bool Near(unsigned long pixel, const XImage* image, Colour want) {
  const int r = static_cast<int>((pixel & image->red_mask) >> 16);
  const int g = static_cast<int>((pixel & image->green_mask) >> 8);
  const int b = static_cast<int>(pixel & image->blue_mask);
  return std::abs(r - want.r) < 24 && std::abs(g - want.g) < 24 && std::abs(b - want.b) < 24;
}

// Polls the root window's centre pixel on a connection of its own; returns
// the time the colour was first seen (or nothing after kGiveUp).
std::optional<Clock::time_point> WaitForColour(Colour want) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  const int x = attributes.width / 2, y = attributes.height / 2;
  const auto give_up = Clock::now() + kGiveUp;
  std::optional<Clock::time_point> seen;
  while (Clock::now() < give_up) {
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    const auto now = Clock::now();
    if (image) {
      const bool hit = Near(XGetPixel(image, 0, 0), image, want);
      XDestroyImage(image);
      if (hit) {
        seen = now;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XCloseDisplay(display);
  return seen;
}

// Asks every top-level window titled `title` to close, as a window
// manager's close button does.
void CloseWindowsTitled(const char* title) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Window root_back, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root_back, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, children[i], net_name, 0, 256, False, utf8, &type, &format,
                           &items, &after, &value) == Success &&
        value) {
      if (std::strcmp(reinterpret_cast<const char*>(value), title) == 0) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = children[i];
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(delete_window);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, children[i], False, NoEventMask, &event);
      }
      XFree(value);
    }
  }
  if (children) XFree(children);
  XFlush(display);
  XCloseDisplay(display);
}

class YieldingSink : public pingfen::media::DemoMessageSink {
 public:
  void ShowMessage(pingfen::media::MessageIcon, std::string_view title,
                   std::string_view text) override {
    std::fprintf(stderr, "message: %.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
  }
  void YieldToMessages() override { QCoreApplication::processEvents(); }
};

long long Ms(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

int TimePage(const std::string& program) {
  pingfen::platform::LinuxPlatform platform;
  const auto start = Clock::now();
  const pingfen::platform::ProcessHandle page =
      platform.StartProcess(program, {"--color", "red", "--stay"}, false, {},
                            pingfen::platform::ProcessGroupEnd::kWithProgram);
  if (!page) return 1;
  const std::optional<Clock::time_point> seen = WaitForColour(kRed);
  platform.TerminateProcess(page);
  if (!seen) return 1;
  std::printf("%lld\n", Ms(*seen - start));
  return 0;
}

int TimePress(int argc, char** argv, bool standby_mode, const std::string& player,
              const std::string& movie, int settle_ms) {
  QApplication app(argc, argv);
  pingfen::platform::LinuxPlatform platform;
  pingfen::media::DemoPlayerStandby standby(platform, player);
  YieldingSink sink;
  pingfen::media::DemoPlayerRequest request;
  request.player_program = player;
  request.movie = movie;
  request.title_rtf = "题面";

  QWidget window;
  window.setWindowTitle("评分");
  window.resize(640, 480);
  QPushButton button("操作演示", &window);
  button.setGeometry(20, 20, 120, 32);
  std::optional<Clock::time_point> pressed, seen;
  std::thread watcher;
  QObject::connect(&button, &QPushButton::clicked, [&] {
    pressed = Clock::now();
    watcher = std::thread([&] {
      seen = WaitForColour(kMovie);
      CloseWindowsTitled("操作演示");
    });
    if (standby_mode) {
      standby.Run(sink, request);
    } else {
      pingfen::media::RunDemoPlayer(platform, sink, request);
    }
    watcher.join();
  });
  window.show();
  // What starting the waiting player costs the window's own thread.
  std::optional<Clock::duration> start_cost;
  if (standby_mode) {
    QTimer::singleShot(0, [&] {
      const auto before = Clock::now();
      standby.Start();
      start_cost = Clock::now() - before;
    });
  }
  QTimer::singleShot(settle_ms, [&] {
    QTest::mouseClick(&button, Qt::LeftButton);
    app.quit();
  });
  app.exec();
  standby.Stop();
  if (!pressed || !seen) return 1;
  if (start_cost) {
    std::printf("%lld %.2f\n", Ms(*seen - *pressed),
                std::chrono::duration<double, std::milli>(*start_cost).count());
  } else {
    std::printf("%lld\n", Ms(*seen - *pressed));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "page" && argc == 3) return TimePage(argv[2]);
  if ((mode == "cold" || mode == "standby") && (argc == 4 || argc == 5)) {
    const int settle_ms = argc == 5 ? std::atoi(argv[4]) : 8000;
    return TimePress(argc, argv, mode == "standby", argv[2], argv[3], settle_ms);
  }
  std::fprintf(stderr,
               "usage: demo_press_timer page PAGE_PROGRAM\n"
               "       demo_press_timer cold|standby PLAYER MOVIE [SETTLE_MS]\n");
  return 2;
}
