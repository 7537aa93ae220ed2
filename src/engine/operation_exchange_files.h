// The files an external grader hands its result back in: "score.dat" (first
// line: the score) and "Err.dat" (one note per line). A grader may leave them
// in the program folder, the examinee folder or the staged mail folder; they
// are read from the first place that has them and deleted once read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/find_file.h"
#include "platform/path_text.h"
#include "platform/platform.h"

namespace pingfen::engine {

inline constexpr std::string_view kScoreFileName = "score.dat";
inline constexpr std::string_view kNotesFileName = "Err.dat";

// Where a grader may leave its files, in the order they are looked in.
struct ExchangeFolders {
  std::string program;   // the run's exchange folder (the program folder unless it has its own)
  std::string examinee;  // the examinee folder
  std::string staging;   // the staged mail folder; "" when there is none
};

// The score a score file's bytes hold: the first line, blanks around
// ignored, read as a number. Throws Error 13 when it is not a number, Error 6
// when it does not fit (ScoreFits).
float ScoreFromFile(std::string_view bytes);

// The notes a notes file's bytes hold, as TakeGraderNotes returns them.
std::string NotesFromFile(std::string_view bytes, const std::string& code_page,
                          std::uint64_t max_bytes);

// Reads and deletes the score file (program folder, then examinee folder,
// then staged mail folder): its first line, blanks around ignored, read as a
// number. nullopt when no score file exists. A first line that is not a
// number throws Error 13, one that does not fit (ScoreFits) Error 6; the file is
// deleted before either. A symbolic link in place of the file is deleted
// unread: Error 75 (the same for the notes file).
std::optional<float> TakeGraderScore(platform::FileSystem& platform,
                                     const ExchangeFolders& folders);

// Reads and deletes the notes file (program folder, then examinee folder):
// every line, decoded from the ANSI code page, followed by CR LF; "" when
// there is no notes file. Only the first `max_bytes` bytes are kept (cut
// back to the last whole line, or else to the last whole character); a cut
// file's notes end in a line that says so.
std::string TakeGraderNotes(platform::FileSystem& platform, const ExchangeFolders& folders,
                            const std::string& code_page, std::uint64_t max_bytes);

// Deletes the score and notes files left in any of the places (and any link
// of those names), so that a grader that writes nothing can never be
// credited with an older result, nor write through a planted link. Throws
// Error 75 with the reason when one of them cannot be removed (after trying
// the others).
void ClearExchangeFiles(platform::FileSystem& platform, const ExchangeFolders& folders);

}  // namespace pingfen::engine
