// Text files written for other programs: the system's ANSI code page, every
// line ending in CR LF.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pingfen::engine {
struct GradingContext;
}

namespace pingfen::answers {

// Replaces the file with `lines`, each followed by CR LF. A failure is
// written to KRScore.log with its reason (runtime::NoteFailure) and gives
// false.
bool WriteAnsiLines(const engine::GradingContext& run, const std::string& path,
                    const std::vector<std::string>& lines);
// Appends `lines`, each followed by CR LF (the file is created when missing).
bool AppendAnsiLines(const engine::GradingContext& run, const std::string& path,
                     const std::vector<std::string>& lines);
// The lines of a text file in the ANSI code page, as UTF-8, without their
// line ends (CR LF or LF). nullopt when the file cannot be read.
std::optional<std::vector<std::string>> ReadAnsiLines(const engine::GradingContext& run,
                                                      const std::string& path);

// The raw lines of a file (bytes as they stand, CR LF or LF removed).
std::vector<std::string> SplitRawLines(const std::string& bytes);

}  // namespace pingfen::answers
