/*
 * Takes text and paths apart and rewrites them for the operation runner. Searches and cuts work on
 * byte offsets into the caller's view, and the results are returned as new strings; LastPosOf
 * alone turns its offset into a character count. The three path functions share one separator
 * search, so they cut a path at the same place and differ in which side they return and in what a
 * path without a separator gives.
 */
#include "winops/text_helpers.h"

#include "platform/environment.h"
#include "textnum/textnum.h"

namespace pingfen::winops {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kMaxFields = 32;

// Only a whole argument is translated, so "a^pb" passes through unchanged. The view returned
// refers to the caller's text or to the static constant, so no temporary is involved.
std::string_view ExpandParagraphMark(std::string_view text) { return text == "^p" ? kCrLf : text; }

std::size_t Find(std::string_view text, std::string_view needle, std::size_t from,
                 CompareMode mode) {
  return mode == CompareMode::kText ? textnum::FindNoCase(text, needle, from)
                                    : text.find(needle, from);
}

std::size_t LastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

}  // namespace

std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement,
                        CompareMode mode) {
  find = ExpandParagraphMark(find);
  replacement = ExpandParagraphMark(replacement);
  // An empty needle would match at `from` again and again without moving it, so the loop below
  // would never end.
  if (find.empty()) return std::string(text);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = Find(text, find, from, mode); at != std::string_view::npos;
       at = Find(text, find, from, mode)) {
    out.append(text.substr(from, at - from));
    out.append(replacement);
    // Resuming behind the match in the source, not in the output, is what keeps "aa" with "a"
    // replaced by "aa" at "aaaa". Using the needle's length relies on a match being as long as the
    // needle, which holds when only ASCII case is ignored.
    from = at + find.size();
  }
  out.append(text.substr(from));
  return out;
}

std::size_t LastPosOf(std::string_view find, std::string_view text) {
  if (find.empty()) return 0;
  std::size_t at = text.rfind(find);
  if (at == std::string_view::npos) return 0;
  // The match offset is in bytes. In "中文b" the "b" lies at byte 6, but two characters precede it,
  // so the result is 3.
  return textnum::Utf8Length(text.substr(0, at)) + 1;
}

std::pair<std::string, std::string> SplitAtFirstBlank(std::string_view text) {
  std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || blank == 0) return {};
  return {textnum::Trim(text.substr(0, blank)), textnum::Trim(text.substr(blank + 1))};
}

std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> pieces{std::string()};
  std::size_t from = 0;
  while (true) {
    std::size_t blank = text.find(' ', from);
    // Without a further blank, `blank - from` is still at least the length left, and substr cuts
    // it to the end of the text. A trailing blank leaves `from` equal to the size, which gives an
    // empty last piece.
    pieces.push_back(textnum::Trim(text.substr(from, blank - from)));
    if (blank == std::string_view::npos) break;
    from = blank + 1;
  }
  return pieces;
}

std::optional<std::vector<std::string>> SplitFieldsLimited(std::string_view text,
                                                           std::string_view separator) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  while (true) {
    // An empty separator would be found at every position without advancing, so the whole text
    // counts as one piece.
    std::size_t at = separator.empty() ? std::string_view::npos : text.find(separator, from);
    // Checked before the push: 31 separators give 32 pieces and pass, while the 32nd separator
    // leads to a 33rd piece and nullopt.
    if (pieces.size() == kMaxFields) return std::nullopt;
    pieces.push_back(textnum::Trim(text.substr(from, at - from)));
    if (at == std::string_view::npos) break;
    from = at + separator.size();
  }
  return pieces;
}

std::string FileNamePart(std::string_view path) {
  std::size_t at = LastSeparator(path);
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string FolderPart(std::string_view path) {
  std::size_t at = LastSeparator(path);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

std::string ContainingFolder(const platform::Environment& environment, std::string_view path) {
  std::size_t at = LastSeparator(path);
  if (at == std::string_view::npos) {
    // Trailing separators are dropped to match the other branch, but the last character is kept,
    // so a root "/" does not become empty.
    std::string current = environment.CurrentFolder();
    while (current.size() > 1 && platform::EndsWithSeparator(current)) current.pop_back();
    return current;
  }
  return std::string(path.substr(0, at));
}

}  // namespace pingfen::winops
