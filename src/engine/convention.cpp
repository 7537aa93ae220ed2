/*
 * Takes answer conventions apart as plain text: it strips line ends and end markers, splits at
 * plain, CR LF or escape-aware separators, and cuts flag, total and text out of a part or section.
 * The weight readers cut the head off at the closing mark and then read the number after "$"; the
 * text readers take what follows the same mark. Splitting has to come before unescaping, because
 * Unescape removes the very escapes that tell a literal separator from a counted one. No function
 * keeps state between calls.
 */
#include "engine/convention.h"

#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEndOrBlank(char c) { return c == '\r' || c == '\n' || IsBlank(c); }

// The size test has to come first: text.size() - 2 is unsigned and would wrap around for a shorter
// text.
bool EndsWithEndMarker(std::string_view text) {
  return text.size() >= 2 && text[text.size() - 2] == '#' &&
         (text.back() == 'E' || text.back() == 'e');
}
bool StartsWithEndMarker(std::string_view text) {
  return text.size() >= 2 && text[0] == '#' && (text[1] == 'E' || text[1] == 'e');
}

// The text before the first `mark`, or all of it when there is none.
std::string_view Before(std::string_view text, std::string_view mark) {
  std::size_t pos = textnum::FindNoCase(text, mark);
  return pos == std::string_view::npos ? text : text.substr(0, pos);
}

// The text after the first `mark`; "" when there is none.
std::string_view After(std::string_view text, std::string_view mark) {
  std::size_t length = 0;
  std::size_t pos = textnum::FindNoCase(text, mark, 0, &length);
  return pos == std::string_view::npos ? std::string_view() : text.substr(pos + length);
}

// "flag$total" -> the total read as a number, rounded halves to even.
std::int16_t WeightOf(std::string_view head) {
  // A head without "$" gives an empty total, which reads as 0. "a$7.5" gives "7.5" and then 8,
  // "a$6.5" gives 6.
  std::string total = StripConvention(After(head, "$"), false);
  return textnum::ToInt16(textnum::LeadingNumber(total));
}

// The text after `mark` less its first character, stripped.
std::string TextAfterMark(std::string_view text, std::string_view mark) {
  std::size_t length = 0;
  std::size_t pos = textnum::FindNoCase(text, mark, 0, &length);
  if (pos == std::string_view::npos) return {};
  // Mid counts from 1 and in characters, so 2 drops exactly one character even when it takes
  // several bytes: "中文字" becomes "文字", where substr(1) would cut into the first character.
  std::string rest = textnum::Mid(text.substr(pos + length), 2);
  return StripConvention(rest, false);
}

// Splits at counted separators (an even run of escapes before them) and
// keeps the escapes in the pieces.
std::vector<std::string> SplitAtCountedSeparators(std::string_view text, char separator,
                                                  char escape) {
  std::vector<std::string> pieces;
  std::size_t piece_start = 0;
  std::size_t escape_run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // In "a\\@b" two escapes precede "@", so it splits; in "a\@b" there is one, so the "@" stays
    // inside the piece.
    if (c == separator && escape_run % 2 == 0) {
      pieces.emplace_back(text.substr(piece_start, i - piece_start));
      piece_start = i + 1;
    }
    // Any other character, a separator included, resets the run, so only escapes directly before a
    // separator decide whether it counts.
    escape_run = (c == escape) ? escape_run + 1 : 0;
  }
  // The remainder is added even when empty, which is how "a@" comes to give "a" and "".
  pieces.emplace_back(text.substr(piece_start));
  return pieces;
}

}  // namespace

std::string StripConvention(std::string_view text, bool with_markers) {
  // The end shrinks first and stops at begin, so a text of nothing but blanks and line ends leaves
  // an empty range.
  std::size_t begin = 0, end = text.size();
  while (end > begin && IsLineEndOrBlank(text[end - 1])) --end;
  while (begin < end && IsLineEndOrBlank(text[begin])) ++begin;
  std::string result(text.substr(begin, end - begin));
  // The trim after each removed marker lets a marker behind blanks be found by the next round: "#E
  // abc #E#E" loses both trailing markers, then the leading one, and ends as "abc".
  if (!with_markers) return result;
  while (EndsWithEndMarker(result)) result = textnum::Trim(result.substr(0, result.size() - 2));
  while (StartsWithEndMarker(result)) result = textnum::Trim(result.substr(2));
  return result;
}

std::vector<std::string> SplitPlain(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  // Needs its own branch: find would match an empty separator at `start` each time and `start`
  // would never advance, so the loop below would not end.
  if (separator.empty()) {
    pieces.push_back(textnum::Trim(text));
    return pieces;
  }
  std::size_t start = 0;
  for (std::size_t pos = text.find(separator); pos != std::string_view::npos;
       pos = text.find(separator, start)) {
    pieces.push_back(textnum::Trim(text.substr(start, pos - start)));
    start = pos + separator.size();
  }
  pieces.push_back(textnum::Trim(text.substr(start)));
  return pieces;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t pos = text.find("\r\n"); pos != std::string_view::npos;
       pos = text.find("\r\n", start)) {
    // Tested before the push, so 32 lines pass and the 33rd throws.
    if (lines.size() == kMaxLines) throw textnum::Error(textnum::err::kSubscriptOutOfRange);
    lines.push_back(textnum::Trim(text.substr(start, pos - start)));
    start = pos + 2;
  }
  return lines;
}

std::vector<std::string> SplitEscaped(std::string_view text, char separator, char escape) {
  // Without this the splitter would return one empty piece for the empty text.
  if (text.empty()) return {};
  return SplitAtCountedSeparators(text, separator, escape);
}

std::vector<std::string> SplitUnescaped(std::string_view text, char separator, char escape) {
  std::vector<std::string> pieces = SplitEscaped(text, separator, escape);
  // Drops one empty piece at most, and looks at it before unescaping: "a##" keeps "a" and "", and
  // a last piece of blanks stays in the list as "".
  if (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
  for (std::string& piece : pieces) piece = Unescape(piece, escape);
  return pieces;
}

std::string Unescape(std::string_view text, char escape) {
  std::string result;
  result.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != escape) {
      result.push_back(text[i++]);
      continue;
    }
    std::size_t run = 0;
    while (i < text.size() && text[i] == escape) ++run, ++i;
    // Integer division drops the odd escape, the one that protected the next character: runs of 1,
    // 2 and 3 leave 0, 1 and 1.
    result.append(run / 2, escape);
  }
  return StripConvention(result, true);
}

std::string PartConvention(std::string_view part) { return TextAfterMark(part, "*]"); }

// The flag is everything before the first "$", stripped, so " DOC $5*]x" finds an entry "doc". A
// part without "$" gives "" before the table is looked at; with duplicate flags the first entry
// wins.
std::string PartGraderProgram(std::string_view part,
                              const std::vector<runtime::GraderEntry>& grader_table) {
  std::size_t dollar = part.find('$');
  if (dollar == std::string_view::npos) return {};
  std::string flag = textnum::ToUpper(StripConvention(part.substr(0, dollar), false));
  for (const runtime::GraderEntry& entry : grader_table)
    if (textnum::ToUpper(entry.flag) == flag) return entry.program;
  return {};
}

// Cutting at "*]" first keeps a "$" in the convention text from being read as the total: "a*]x$5"
// weighs 0.
std::int16_t PartWeight(std::string_view part) { return WeightOf(Before(part, "*]")); }

std::int16_t SectionWeight(std::string_view section) {
  if (section.empty()) return 0;
  return WeightOf(Before(section, "*/"));
}

std::string SectionText(std::string_view section) { return TextAfterMark(section, "*/"); }

}  // namespace pingfen::engine
