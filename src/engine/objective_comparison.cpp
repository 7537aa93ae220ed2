// The text helpers of the objective comparisons. The choice and fill-in
// members live with their graders (choice_grader.cpp, fill_grader.cpp).
#include "engine/objective_comparison.h"

#include <array>

#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

// Each marker is four bytes, which MakeStandardAnswer relies on when it cuts off the first four. A
// first letter Y keeps case significant; a second letter Y removes spaces.
constexpr std::array<std::string_view, 4> kMarkers = {"[YN]", "[NN]", "[NY]", "[YY]"};

std::string RemoveSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}

// Expands only a text that is exactly "^p", not one that contains it. The result may point into
// storage, which must outlive it.
std::string_view ExpandParagraph(std::string_view text, std::string& storage) {
  if (text != "^p") return text;
  storage = "\r\n";
  return storage;
}

}  // namespace

std::string EscapesToFullWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the end of the text, or before any other character, is kept as it is.
    if (text[i] == '\\' && i + 1 < text.size()) {
      switch (text[i + 1]) {
        case '@':
          out += "＠";
          ++i;
          continue;
        case '#':
          out += "＃";
          ++i;
          continue;
        case '\\':
          out += "＼";
          ++i;
          continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string IdeographicSpaceToSpace(std::string_view text) {
  constexpr std::string_view kIdeographicSpace = "　";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, kIdeographicSpace.size()) == kIdeographicSpace) {
      out.push_back(' ');
      i += kIdeographicSpace.size();
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

std::string ObjectiveComparison::OptionLetters(std::int16_t n) {
  std::string letters;
  // Bits 0 to 14 are all that a positive 16-bit number can have, so the letters run from A to O.
  for (int bit = 0; bit < 15 && n > 0; ++bit)
    if (n & (1 << bit)) letters.push_back(static_cast<char>('A' + bit));
  return letters;
}

std::string ObjectiveComparison::GetString(std::string_view answer, std::int16_t k) {
  if (k < 1) return {};
  std::size_t start = 0;
  // For "a@b@c" and k = 2 the loop runs once and leaves start at 2; the next "@" is at 3, which
  // gives "b".
  for (int blank = 1; blank < k; ++blank) {
    std::size_t at = answer.find('@', start);
    if (at == std::string_view::npos) return {};  // fewer blanks than k: an empty blank
    start = at + 1;
  }
  std::size_t end = answer.find('@', start);
  return std::string(answer.substr(start, end == std::string_view::npos ? end : end - start));
}

void ObjectiveComparison::MakeStandardAnswer(std::string& standard, std::string& answer) {
  standard = IdeographicSpaceToSpace(EscapesToFullWidth(standard));
  answer = IdeographicSpaceToSpace(EscapesToFullWidth(answer));
  for (std::string_view marker : kMarkers)
    answer = ReplaceStr(answer, marker, "", CompareMode::kText);

  std::string marker = textnum::ToUpper(textnum::Left(standard, 4));
  bool known = false;
  for (std::string_view m : kMarkers) known = known || marker == m;
  if (known)
    standard.erase(0, 4);
  else
    marker.clear();

  bool ignore_case = marker != "[YN]" && marker != "[YY]";
  bool remove_spaces = marker != "[YN]" && marker != "[NN]";
  if (ignore_case) {
    standard = textnum::ToUpper(standard);
    answer = textnum::ToUpper(answer);
  }
  if (remove_spaces) {
    standard = RemoveSpaces(standard);
    answer = RemoveSpaces(answer);
  }
}

std::string ObjectiveComparison::ReplaceStr(std::string_view text, std::string_view find,
                                            std::string_view replacement, CompareMode mode) {
  std::string find_storage, replacement_storage;
  find = ExpandParagraph(find, find_storage);
  replacement = ExpandParagraph(replacement, replacement_storage);
  if (find.empty()) return std::string(text);

  std::string result;
  std::size_t start = 0;
  while (true) {
    std::size_t length = find.size();
    std::size_t pos = mode == CompareMode::kText ? textnum::FindNoCase(text, find, start, &length)
                                                 : text.find(find, start);
    if (pos == std::string_view::npos) break;
    result.append(text.substr(start, pos - start));
    result.append(replacement);
    start = pos + length;
  }
  result.append(text.substr(start));
  return result;
}

}  // namespace pingfen::engine
