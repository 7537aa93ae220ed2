// Reading back a list --derive printed: its check lines and the score a
// document gets on it.
#pragma once

#include <string>
#include <vector>

#include "office/reader.h"

namespace pingfen::office::testing {

// The check lines of a list (no version, file or comment lines).
std::vector<std::string> CheckLines(const std::string& list);

// The score out of 100 of `doc` on the list (-1, with a test failure, when
// the list does not parse).
double Score(const std::string& list, const LoadedDocument& doc);

}  // namespace pingfen::office::testing
