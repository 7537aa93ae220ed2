/*
 * Reads one line of text, and when the input is a terminal writes a prompt first and keeps the
 * typing off the screen. ReadAccessCode picks the way with isatty; both ways end in ReadLine, the
 * terminal one inside the scope of an EchoOff object.
 */
#include "runcontrol/access_code_prompt.h"

#include <termios.h>
#include <unistd.h>

namespace pingfen::runcontrol {
namespace {

// Turns terminal echo off for its lifetime.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    if (tcgetattr(fd_, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // active_ stays false when either terminal call fails, so the destructor restores just
    // settings that were saved and changed.
    active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) tcsetattr(fd_, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

std::optional<std::string> ReadLine(std::FILE* input) {
  std::string line;
  int c;
  bool any = false;
  while ((c = std::fgetc(input)) != EOF) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::optional<std::string> ReadAccessCode(std::FILE* input, std::FILE* prompt_out,
                                          const std::string& prompt) {
  int fd = fileno(input);
  if (fd < 0 || !isatty(fd)) return ReadLine(input);
  std::fputs(prompt.c_str(), prompt_out);
  std::fflush(prompt_out);
  std::optional<std::string> line;
  {
    EchoOff quiet(fd);
    line = ReadLine(input);
  }
  // With echo off the user's Enter leaves the cursor on the prompt line, so the line break is
  // written here.
  std::fputc('\n', prompt_out);
  return line;
}

}  // namespace pingfen::runcontrol
