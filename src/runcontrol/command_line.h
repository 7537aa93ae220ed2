// The command line of the module: one comma-separated text whose positional
// fields fill the run context.
//
//   1 ShowResults   2 ExamineeFolder  3 GradingFolder  4 AdmissionNo
//   5 generation request ("create")   6 reserved flag  7 ShowLevelScores
//   8 QuestionFilter (0 or n|n|n)     9 ReviewMode    10 SubjectNo
//  11 ExamKind     12 CampaignId     13 DemoVariant   14 LocalDemoOnly
//  15 AllowRegrade 16 SubjectiveMode 17 SubjectiveOnly 18 reserved text
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/run_context.h"

namespace pingfen::runcontrol {

// At most this many fields; one more is Error 9 (subscript out of range).
inline constexpr std::size_t kMaxFields = 32;
// Fewer fields than this: a person started the module (access code).
inline constexpr std::size_t kFullCommandLineFields = 5;

// Splits at every `separator`: n separators give n+1 pieces, each trimmed of
// blanks; "" gives one empty piece. Throws Error 9 beyond kMaxFields pieces.
std::vector<std::string> SplitFields(std::string_view text, std::string_view separator);

// Folder above `path`: '/' is read as '\', the text before the last '\'
// ("C:\a\b" -> "C:\a", "C:\" -> "C:"); a path without '\' gives
// `current_folder`. The result uses '\' and has no trailing separator.
std::string ParentFolder(std::string_view path, const std::string& current_folder);

// A boolean field: True/False in any letter case or a number (0 false);
// anything else throws Error 13.
bool ParseFlagField(std::string_view text);
// A 16-bit integer field: a decimal number, rounded halves to even; Error 13
// when not numeric, Error 6 outside -32768..32767.
std::int16_t ParseInt16Field(std::string_view text);
// Field 8: a numeric text of value 0 gives the empty list (whole paper);
// otherwise the pieces between '|' read by their leading number, rounded.
std::vector<std::int16_t> ParseQuestionFilter(std::string_view text);

// True when field 5 asks for answer generation ("create", any letter case).
bool IsGenerationRequest(std::string_view field5);

// Fields 1 to 5 (1-based `fields` needs at least 5 entries): ShowResults,
// the two folders (ApplyRunFolders), the admission number and the
// generation request.
void ApplyLeadingFields(const std::vector<std::string>& fields, runtime::RunContext& context);
// Fields 6 to 18, each only when the line is that long, otherwise the
// default; `today` is the default of field 18. Throws Error 13 / 6 for a
// field that does not convert.
void ApplyOptionalFields(const std::vector<std::string>& fields, const std::string& today,
                         runtime::RunContext& context);

}  // namespace pingfen::runcontrol
