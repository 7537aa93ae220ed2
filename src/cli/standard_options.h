// --help and --version, answered the same way by every program of the
// package: the usage text or "NAME VERSION" on standard output, status 0.
#pragma once

#include <cstdio>
#include <cstring>

namespace pingfen::cli {

// True when argv holds exactly one argument and it is --help (-h) or
// --version: the answer is printed and the program ends with status 0.
inline bool AnswerStandardOption(int argc, char** argv, const char* name, const char* usage) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(usage, stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", name, PINGFEN_VERSION);
    return true;
  }
  return false;
}

}  // namespace pingfen::cli
