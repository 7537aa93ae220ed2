// examshell: a stand-in for the exam shell's side of the hand-in. It listens
// as the window "KRScore" (and, with --vidu, also as "VIDU"), answers every
// message, and prints each one with the clipboard text at that moment:
//
//   message 2025 0 0
//   clipboard 交卷|30.|25.5|55.5
//
// Options:
//   --once          exit after the first hand-in (2025) or return (2026)
//   --seconds N     exit after N seconds (default: run until killed)
//   --title T       listen as T instead of "KRScore"
//   --vidu          also listen as "VIDU"
// The windows folder is $PINGFEN_WINDOWS (else $XDG_RUNTIME_DIR/pingfen-windows).
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/standard_options.h"
#include "platform/linux_platform.h"
#include "platform/window_listener.h"

namespace {

constexpr const char* kUsage =
    "usage: examshell [--once] [--seconds N] [--title T] [--vidu]\n"
    "       examshell --help | --version\n"
    "Listens as the exam shell's window \"KRScore\" (a socket in $PINGFEN_WINDOWS,\n"
    "else $XDG_RUNTIME_DIR/pingfen-windows), answers every message and prints it\n"
    "with the clipboard text.\n"
    "  --once       end after the first hand-in (2025) or return (2026)\n"
    "  --seconds N  end after N seconds (default: run until stopped)\n"
    "  --title T    listen as T instead of \"KRScore\"\n"
    "  --vidu       also listen as \"VIDU\"\n";

volatile std::sig_atomic_t g_stop = 0;  // set by SIGTERM / SIGINT only

void OnSignal(int) { g_stop = 1; }

struct Options {
  std::string title = "KRScore";
  bool once = false;
  bool vidu = false;
  long seconds = -1;
};

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--once") {
      options.once = true;
    } else if (arg == "--vidu") {
      options.vidu = true;
    } else if (arg == "--seconds" && i + 1 < argc) {
      options.seconds = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--title" && i + 1 < argc) {
      options.title = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (pingfen::cli::AnswerStandardOption(argc, argv, "examshell", kUsage)) return 0;
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);

  pingfen::platform::LinuxPlatform platform;
  pingfen::platform::WindowListener shell;
  if (!shell.Open(options.title)) {
    std::fprintf(stderr, "examshell: cannot listen as window \"%s\" in %s\n", options.title.c_str(),
                 platform.WindowsFolder().c_str());
    return 1;
  }
  pingfen::platform::WindowListener vidu;
  if (options.vidu && !vidu.Open("VIDU")) {
    std::fprintf(stderr, "examshell: cannot listen as window \"VIDU\"\n");
    return 1;
  }

  std::atomic<bool> finished{false};
  auto print = [&](const std::string& window, const pingfen::platform::WindowMessage& m) {
    const auto clipboard = platform.GetClipboardText();
    std::printf("%smessage %d %ld %ld\nclipboard %s\n", window.c_str(), m.msg, m.wparam, m.lparam,
                clipboard ? clipboard->c_str() : "");
    std::fflush(stdout);
    if (options.once && (m.msg == 2025 || m.msg == 2026)) finished = true;
  };
  if (options.vidu)
    vidu.Start([&](const pingfen::platform::WindowMessage& m) { print("VIDU ", m); });

  const auto start = std::chrono::steady_clock::now();
  while (!finished && !g_stop) {
    if (options.seconds >= 0 &&
        std::chrono::steady_clock::now() - start >= std::chrono::seconds(options.seconds)) {
      break;
    }
    shell.ServeFor(std::chrono::milliseconds(100),
                   [&](const pingfen::platform::WindowMessage& m) { print("", m); });
  }
  vidu.Close();
  shell.Close();
  return 0;
}
