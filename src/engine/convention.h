// The answer-convention notation: helpers that take a convention (M_TopicAns)
// apart. Pure text functions; the lists they return hold the pieces in order
// (piece 1 of the convention is element 0).
//
//   multi-part operation convention   "[*" flag "$" total "*]" text ...
//   subjective sections               "/*" name "$" total "*/" text ...
//   fill-in                           blanks joined by "@", alternatives by "#",
//                                     "\" escapes "@", "#" and itself
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/grader_entry.h"

namespace pingfen::engine {

// Removes trailing CR, LF and blanks, then leading LF, CR and blanks. With
// markers it then removes trailing "#E" end markers (any case, trimming after
// each) and then leading ones.
std::string StripConvention(std::string_view text, bool with_markers);

// Splits at every occurrence of `separator`; n separators give n + 1 pieces,
// each trimmed of blanks. An empty separator gives the trimmed text.
std::vector<std::string> SplitPlain(std::string_view text, std::string_view separator);

// The trimmed lines that end in CR LF; text after the last CR LF is not a
// line. More than kMaxLines lines throws Error 9 (subscript out of range).
inline constexpr std::size_t kMaxLines = 32;
std::vector<std::string> SplitLines(std::string_view text);

// Escape-aware split that keeps the escapes: a separator counts only when the
// run of escape characters right before it has even length. n counted
// separators give n + 1 pieces ("a@" gives "a" and ""); the empty text gives
// no pieces.
std::vector<std::string> SplitEscaped(std::string_view text, char separator = '@',
                                      char escape = '\\');

// The same split without a trailing empty piece, each piece unescaped.
std::vector<std::string> SplitUnescaped(std::string_view text, char separator, char escape = '\\');

// Every run of n escape characters becomes n / 2 of them (so "\@" gives "@"
// and "\\" gives "\"), then StripConvention with markers.
std::string Unescape(std::string_view text, char escape = '\\');

// Part conventions of a multi-part operation convention ("doc$10*]XY"; the
// exam system's GetAnsFromFlag, GetExeFromFlag and GetTotalFromFlag):
// the convention text (after "*]", less its first character),
std::string PartConvention(std::string_view part);
// the grader program named by the flag before "$" in the grader table (""
// when no entry matches; flags compared upper-cased),
std::string PartGraderProgram(std::string_view part,
                              const std::vector<runtime::GraderEntry>& grader_table);
// and the part's weight (between "$" and "*]", rounded halves to even).
// Throws Error 6 beyond the 16-bit range.
std::int16_t PartWeight(std::string_view part);

// Subjective sections ("ans$5*/ text"; GetCurrentTotal, GetCurrentAns): the weight between "$" and
// "*/" (0 for an empty section) and the text after "*/" less its first character.
std::int16_t SectionWeight(std::string_view section);
std::string SectionText(std::string_view section);

}  // namespace pingfen::engine
