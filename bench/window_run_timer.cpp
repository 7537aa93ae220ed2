// One measurement for bench/window_run.sh, the way a person sees it, on the
// X display of $DISPLAY:
//
//   window_run_timer silent PROGRAM COMMAND-LINE
//     the milliseconds from starting PROGRAM until it ends (a silent run);
//   window_run_timer window PROGRAM COMMAND-LINE
//     the milliseconds from starting PROGRAM until the results window (title
//     "考生:…") is on the screen with its rows and first question: until the
//     window's pixels show the list's text colours, dark blue or red, which
//     the first paint puts there together with the panes. Then the window is
//     asked to close as a window manager asks (the run hands in) and the
//     program is waited for.
//
// Prints the milliseconds of wall time and, after them, of the program's own
// processor time (all its threads) over the same span: on a machine shared
// with other work the second figure is the steadier. Exit status 1 when the
// program failed or the window never showed within the time limit.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "x11_close_request.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUp = std::chrono::seconds(120);
constexpr const char* kTitlePrefix = "考生:";

struct Colour {
  int r, g, b;
};
constexpr Colour kFullMarks{0x00, 0x00, 0xC0};
constexpr Colour kLostMarks{0xFF, 0x00, 0x00};

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

pid_t Start(const char* program, const char* command_line) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl(program, program, command_line, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Processor time the running process `pid` has used so far, all threads.
double CpuMilliseconds(pid_t pid) {
  clockid_t clock;
  timespec used{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return -1;
  return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
}

// Waits for the child up to `limit`; kills it after that. True when it ended
// by itself with status 0; `cpu_ms` receives its processor time.
bool WaitFor(pid_t pid, Clock::duration limit, double* cpu_ms = nullptr) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  rusage usage{};
  while (Clock::now() < deadline) {
    if (wait4(pid, &status, WNOHANG, &usage) == pid) {
      if (cpu_ms) {
        *cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
      }
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    usleep(2000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

std::string WindowTitle(Display* display, Window window) {
  const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, net_name, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

bool Near(unsigned long pixel, const XImage* image, Colour want) {
  const int r = static_cast<int>((pixel & image->red_mask) >> 16);
  const int g = static_cast<int>((pixel & image->green_mask) >> 8);
  const int b = static_cast<int>(pixel & image->blue_mask);
  return std::abs(r - want.r) < 24 && std::abs(g - want.g) < 24 && std::abs(b - want.b) < 24;
}

// Reads only a band of the list (its upper rows, left half of the window), so
// that the polling keeps the X server free for the program's own drawing.
bool ShowsListColours(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
    return false;
  }
  const int width = attributes.width / 2, top = attributes.height / 5;
  const int height = attributes.height / 2 - top;
  if (width <= 0 || height <= 0) return false;
  XImage* image = XGetImage(display, window, 0, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool found = false;
  for (int y = 0; y < height && !found; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      if (Near(pixel, image, kFullMarks) || Near(pixel, image, kLostMarks)) {
        found = true;
        break;
      }
    }
  }
  XDestroyImage(image);
  return found;
}

// The first mapped top-level window whose title begins with kTitlePrefix.
std::optional<Window> WaitForResultsWindow(Display* display, Clock::time_point deadline) {
  const int fd = ConnectionNumber(display);
  while (Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify) continue;
      const Window window = event.xmap.window;
      if (WindowTitle(display, window).rfind(kTitlePrefix, 0) == 0) return window;
    }
    pollfd wait{fd, POLLIN, 0};
    poll(&wait, 1, 5);
  }
  return std::nullopt;
}

int TimeWindowRun(const char* program, const char* command_line) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  // Top-level windows are the root's children: their mapping is seen here.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  const auto start = Clock::now();
  const pid_t pid = Start(program, command_line);
  const auto deadline = start + kGiveUp;
  const std::optional<Window> window = WaitForResultsWindow(display, deadline);
  std::optional<Clock::time_point> shown;
  double cpu_ms = -1;
  while (window && Clock::now() < deadline) {
    if (ShowsListColours(display, *window)) {
      shown = Clock::now();
      cpu_ms = CpuMilliseconds(pid);
      break;
    }
    usleep(2000);
  }
  if (window) pingfen::resultswindow::testing::SendWindowManagerCloseRequest(*window);
  const bool ended = WaitFor(pid, std::chrono::seconds(30));
  XCloseDisplay(display);
  if (!shown || !ended) {
    std::fprintf(stderr, "the results window %s\n",
                 !window  ? "never mapped"
                 : !shown ? "never painted its rows"
                          : "did not end");
    return 1;
  }
  std::printf("%.1f %.1f\n", Milliseconds(*shown - start), cpu_ms);
  return 0;
}

int TimeSilentRun(const char* program, const char* command_line) {
  const auto start = Clock::now();
  const pid_t pid = Start(program, command_line);
  double cpu_ms = -1;
  if (!WaitFor(pid, kGiveUp, &cpu_ms)) {
    std::fprintf(stderr, "the silent run failed\n");
    return 1;
  }
  std::printf("%.1f %.1f\n", Milliseconds(Clock::now() - start), cpu_ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "silent") != 0 && std::strcmp(argv[1], "window") != 0)) {
    std::fprintf(stderr, "usage: window_run_timer silent|window PROGRAM COMMAND-LINE\n");
    return 2;
  }
  return std::strcmp(argv[1], "window") == 0 ? TimeWindowRun(argv[2], argv[3])
                                             : TimeSilentRun(argv[2], argv[3]);
}
