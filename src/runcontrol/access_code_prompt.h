// Asking for the access code of the manual mode on the console: a prompt
// with echo off on a terminal, one line of standard input otherwise (so
// that a script can pipe the code in).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace pingfen::runcontrol {

// Reads one line from `input` (CR LF and LF both end it); nullopt when the
// input ends before any character. On a terminal `prompt` goes to `prompt_out`
// first and the typed characters are not echoed.
std::optional<std::string> ReadAccessCode(std::FILE* input, std::FILE* prompt_out,
                                          const std::string& prompt);

}  // namespace pingfen::runcontrol
