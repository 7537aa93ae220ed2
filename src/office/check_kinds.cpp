#include "office/check_kinds.h"

#include <algorithm>

#include "office/grade_common.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using textnum::EqualsNoCase;

const std::vector<CheckKind> kKinds = {
    {"exists", Kind::kUnknown, nullptr},
    // Text documents.
    {"contains TEXT", Kind::kText, GradeText},
    {"paragraph SEL text TEXT", Kind::kText, GradeParagraphCheck},
    {"paragraph SEL style NAME", Kind::kText, GradeParagraphCheck},
    {"paragraph SEL align left|center|right|justify|左对齐|居中|右对齐|两端对齐", Kind::kText,
     GradeParagraphCheck},
    {"paragraph SEL indent-left LENGTH", Kind::kText, GradeParagraphCheck},
    {"paragraph SEL indent-right LENGTH", Kind::kText, GradeParagraphCheck},
    {"paragraph SEL indent-first LENGTH", Kind::kText, GradeParagraphCheck},
    {"paragraph SEL hanging LENGTH", Kind::kText, GradeParagraphCheck},
    {"paragraph SEL line-spacing SPACING", Kind::kText, GradeParagraphCheck},
    {"paragraph SEL space-before LENGTH", Kind::kText, GradeParagraphCheck},
    {"paragraph SEL space-after LENGTH", Kind::kText, GradeParagraphCheck},
    {"text TEXT bold [yes|no]", Kind::kText, GradeRunCheck},
    {"text TEXT italic [yes|no]", Kind::kText, GradeRunCheck},
    {"text TEXT underline [yes|no]", Kind::kText, GradeRunCheck},
    {"text TEXT font NAME", Kind::kText, GradeRunCheck},
    {"text TEXT size POINTS", Kind::kText, GradeRunCheck},
    {"text TEXT color RRGGBB", Kind::kText, GradeRunCheck},
    {"page size PAPER", Kind::kText, GradePage},
    {"page size WIDTH HEIGHT", Kind::kText, GradePage},
    {"page orientation portrait|landscape|纵向|横向", Kind::kText, GradePage},
    {"page margin-top|margin-bottom|margin-left|margin-right MARGIN", Kind::kText, GradePage},
    {"header TEXT", Kind::kText, GradeText},
    {"footer TEXT", Kind::kText, GradeText},
    {"table N rows R", Kind::kText, GradeTable},
    {"table N columns C", Kind::kText, GradeTable},
    {"table N cell R C TEXT", Kind::kText, GradeTable},
    {"picture [N]", Kind::kText, GradeText},
    // Spreadsheets.
    {"sheet NAME", Kind::kSpreadsheet, GradeSpreadsheet},
    {"sheet N name NAME", Kind::kSpreadsheet, GradeSpreadsheet},
    {"cell REF value V", Kind::kSpreadsheet, GradeSpreadsheet},
    {"cell REF formula F", Kind::kSpreadsheet, GradeSpreadsheet},
    {"cell REF format CODE", Kind::kSpreadsheet, GradeSpreadsheet},
    {"range RANGE sorted [COLUMN] [ascending|descending]", Kind::kSpreadsheet, GradeSpreadsheet},
    {"merged RANGE", Kind::kSpreadsheet, GradeSpreadsheet},
    {"column COLUMN width W", Kind::kSpreadsheet, GradeSpreadsheet},
    {"chart TYPE [RANGE]", Kind::kSpreadsheet, GradeChartCheck},
    // Presentations.
    {"slides N", Kind::kPresentation, GradeSlides},
    {"slide N title TEXT", Kind::kPresentation, GradeSlides},
    {"slide N text TEXT", Kind::kPresentation, GradeSlides},
    {"slide N layout NAME", Kind::kPresentation, GradeSlides},
    {"slide N picture", Kind::kPresentation, GradeSlides},
    {"slide N transition [EFFECT]", Kind::kPresentation, GradeSlides},
};

bool AllDigits(const std::string& word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsCount(const std::string& word) {
  return AllDigits(word) && word.size() <= 6 && std::stoi(word) >= 1;
}

bool IsPointLength(const std::string& word) { return LengthPoints(word).has_value(); }

bool IsLength(const std::string& word) {
  if (IsPointLength(word)) return true;
  const std::string lower = textnum::ToLowerAscii(word);
  return lower.size() > 2 && lower.ends_with("ch") &&
         textnum::IsNumeric(lower.substr(0, lower.size() - 2));
}

// "Sheet!A1" / "'My sheet'!A1:B2": the part after "!" fits `valid`.
template <typename Valid>
bool SheetQualified(const std::string& word, Valid valid) {
  const std::size_t bang = word.rfind('!');
  return static_cast<bool>(valid(bang == std::string::npos ? word : word.substr(bang + 1)));
}

bool IsChartType(const std::string& word) {
  const std::string type = Canonical(word, kChartAliases);
  return std::any_of(kChartAliases.begin(), kChartAliases.end(),
                     [&](const auto& alias) { return type == alias.second; });
}

// Whether a word fits a placeholder; `why` says what is wrong when it does
// not ("" for the plain "无法识别的检查项").
bool FitsPlaceholder(const std::string& placeholder, const std::string& word, std::string* why) {
  why->clear();
  const std::string& p = placeholder;
  if (p == "N" || p == "R" || p == "C") return IsCount(word);
  if (p == "SEL")
    return !word.empty() && !(AllDigits(word) && word.find_first_not_of('0') == std::string::npos);
  if (p == "POINTS" || p == "W") return textnum::IsNumeric(word);
  if (p == "LENGTH" || p == "SPACING") {
    if (IsLength(word) || (p == "SPACING" && textnum::IsNumeric(word))) return true;
    *why = "长度要带单位（cm、mm、pt、in或ch）";
    return false;
  }
  if (p == "MARGIN" || p == "WIDTH" || p == "HEIGHT") {
    if (IsPointLength(word)) return true;
    *why = "长度要带单位（cm、mm、pt或in）";
    return false;
  }
  if (p == "RRGGBB") {
    if (ColorHex(word)) return true;
    *why = "颜色要写成RRGGBB";
    return false;
  }
  if (p == "PAPER") {
    if (PaperSizeMm(word)) return true;
    *why = "不认识纸张" + word;
    return false;
  }
  if (p == "TYPE") {
    if (IsChartType(word)) return true;
    *why = "不认识图表类型" + word;
    return false;
  }
  if (p == "REF") return SheetQualified(word, [](const std::string& w) { return CellAddress(w); });
  if (p == "RANGE") {
    return SheetQualified(word, [](const std::string& w) { return RangeAddress(w); });
  }
  if (p == "COLUMN") {
    return SheetQualified(word, [](const std::string& w) { return CellAddress(w + "1"); });
  }
  return true;  // TEXT, NAME, V, F, CODE, EFFECT: any word
}

bool IsPlaceholder(const std::string& token) {
  return !token.empty() &&
         std::all_of(token.begin(), token.end(), [](char c) { return (c >= 'A' && c <= 'Z'); });
}

bool FitsLiteral(const std::string& token, const std::string& word) {
  std::size_t start = 0;
  while (start <= token.size()) {
    std::size_t end = token.find('|', start);
    if (end == std::string::npos) end = token.size();
    if (EqualsNoCase(token.substr(start, end - start), word)) return true;
    start = end + 1;
  }
  return false;
}

struct Token {
  std::string text;
  bool optional = false;
};

std::vector<Token> Tokens(const char* syntax) {
  std::vector<Token> tokens;
  std::string text(syntax);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    Token token{text.substr(start, end - start)};
    if (token.text.size() > 2 && token.text.front() == '[' && token.text.back() == ']') {
      token.text = token.text.substr(1, token.text.size() - 2);
      token.optional = true;
    }
    tokens.push_back(token);
    start = end + 1;
  }
  return tokens;
}

// Matches words[w...] to tokens[t...]; a placeholder that fails for a
// reason of its own leaves the reason in `why`.
bool Match(const std::vector<Token>& tokens, std::size_t t, const std::vector<std::string>& words,
           std::size_t w, std::string* why) {
  if (t == tokens.size()) return w == words.size();
  const Token& token = tokens[t];
  if (w < words.size()) {
    std::string reason;
    const bool fits = IsPlaceholder(token.text) ? FitsPlaceholder(token.text, words[w], &reason)
                                                : FitsLiteral(token.text, words[w]);
    if (fits && Match(tokens, t + 1, words, w + 1, why)) return true;
    if (!fits && !reason.empty() && why->empty()) *why = reason;
  }
  return token.optional && Match(tokens, t + 1, words, w, why);
}

}  // namespace

const std::vector<CheckKind>& CheckKinds() { return kKinds; }

const CheckKind* MatchCheck(const std::vector<std::string>& words, std::string* why) {
  why->clear();
  for (const CheckKind& kind : kKinds) {
    const std::vector<Token> tokens = Tokens(kind.syntax);
    if (words.empty() || !FitsLiteral(tokens[0].text, words[0])) continue;
    std::string reason;
    if (Match(tokens, 0, words, 0, &reason)) return &kind;
    if (why->empty()) *why = reason;
  }
  if (why->empty()) *why = "无法识别的检查项";
  return nullptr;
}

}  // namespace pingfen::office
