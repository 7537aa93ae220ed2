#include "office/checks.h"

#include <set>

#include "office/values.h"
#include "platform/path_text.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

constexpr std::string_view kOpenQuote = "\xE2\x80\x9C";   // “
constexpr std::string_view kCloseQuote = "\xE2\x80\x9D";  // ”

// Splits the text into pieces at line breaks and ";" outside quotes.
std::vector<std::string> Pieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::string current;
  bool quoted = false, curly = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!quoted && !curly && (c == '\n' || c == '\r' || c == ';')) {
      pieces.push_back(current);
      current.clear();
      continue;
    }
    if (!curly && c == '\\' && quoted && i + 1 < text.size()) {
      current += c;
      current += text[++i];
      continue;
    }
    if (!curly && c == '"') quoted = !quoted;
    if (!quoted && text.substr(i, 3) == kOpenQuote) curly = true;
    if (curly && text.substr(i, 3) == kCloseQuote) curly = false;
    current += c;
  }
  pieces.push_back(current);
  return pieces;
}

// Words of one piece; nullopt (with the reason) for an unclosed quote.
std::optional<std::vector<std::string>> Words(std::string_view piece, std::string* error) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < piece.size()) {
    const char c = piece[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < piece.size()) {
        if (piece[i] == '\\' && i + 1 < piece.size()) {
          word += piece[i + 1];
          i += 2;
        } else if (piece[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word += piece[i++];
        }
      }
      if (!closed) {
        *error = "引号没有配对";
        return std::nullopt;
      }
    } else if (piece.substr(i, 3) == kOpenQuote) {
      const std::size_t close = piece.find(kCloseQuote, i + 3);
      if (close == std::string_view::npos) {
        *error = "引号没有配对";
        return std::nullopt;
      }
      word = std::string(piece.substr(i + 3, close - i - 3));
      i = close + 3;
    } else {
      // A quoted sheet name ('Sheet 1'!A1, 'it''s'!B2) keeps its blanks.
      if (c == '\'') {
        std::size_t close = i + 1;
        while (close < piece.size()) {
          if (piece[close] == '\'' && close + 1 < piece.size() && piece[close + 1] == '\'') {
            close += 2;
          } else if (piece[close] == '\'') {
            break;
          } else {
            ++close;
          }
        }
        if (close + 1 < piece.size() && piece[close + 1] == '!') {
          word = std::string(piece.substr(i, close + 1 - i));
          i = close + 1;
        }
      }
      while (i < piece.size() && piece[i] != ' ' && piece[i] != '\t') word += piece[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

bool IsCount(const std::string& word) {
  if (word.empty() || word.size() > 6) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return std::stoi(word) >= 1;
}

bool IsNumber(const std::string& word) { return textnum::IsNumeric(word); }

bool IsLength(const std::string& word) {
  if (LengthPoints(word)) return true;
  const std::string lower = textnum::ToLowerAscii(word);
  return lower.size() > 2 && lower.ends_with("ch") && IsNumber(lower.substr(0, lower.size() - 2));
}

// "Sheet!A1" / "'My sheet'!A1:B2" -> the part after "!", checked by `valid`.
bool SheetQualified(const std::string& word, bool (*valid)(const std::string&)) {
  const std::size_t bang = word.rfind('!');
  return valid(bang == std::string::npos ? word : word.substr(bang + 1));
}

bool IsCellWord(const std::string& word) { return CellAddress(word).has_value(); }
bool IsRangeWord(const std::string& word) { return RangeAddress(word).has_value(); }
bool IsColumnWord(const std::string& word) { return CellAddress(word + "1").has_value(); }

bool OneOf(const std::string& word, std::initializer_list<const char*> options) {
  for (const char* option : options) {
    if (textnum::EqualsNoCase(word, option)) return true;
  }
  return false;
}

// The shape of each check; "" when it fits.
std::string Validate(const std::vector<std::string>& w) {
  const std::string bad = "无法识别的检查项";
  const std::size_t n = w.size();
  const std::string& head = w[0];
  auto is = [&](std::size_t i, const char* word) {
    return i < n && textnum::EqualsNoCase(w[i], word);
  };
  if (is(0, "exists")) return n == 1 ? "" : bad;
  if (is(0, "contains") || is(0, "header") || is(0, "footer")) return n == 2 ? "" : bad;
  if (is(0, "picture")) return n == 1 || (n == 2 && IsCount(w[1])) ? "" : bad;
  if (is(0, "paragraph")) {
    if (n < 3) return bad;
    if (is(2, "text") || is(2, "style")) return n == 4 ? "" : bad;
    if (is(2, "align")) {
      return n == 4 && OneOf(w[3], {"left", "center", "right", "justify", "左对齐", "居中",
                                    "右对齐", "两端对齐"})
                 ? ""
                 : bad;
    }
    if (OneOf(w[2], {"indent-left", "indent-right", "indent-first", "hanging", "space-before",
                     "space-after"})) {
      return n == 4 && IsLength(w[3]) ? "" : "长度要带单位（cm、mm、pt、in或ch）";
    }
    if (is(2, "line-spacing")) return n == 4 && (IsNumber(w[3]) || IsLength(w[3])) ? "" : bad;
    return bad;
  }
  if (is(0, "text")) {
    if (n < 3) return bad;
    if (OneOf(w[2], {"bold", "italic", "underline"})) {
      return n == 3 || (n == 4 && OneOf(w[3], {"yes", "no"})) ? "" : bad;
    }
    if (is(2, "font")) return n == 4 ? "" : bad;
    if (is(2, "size")) return n == 4 && IsNumber(w[3]) ? "" : bad;
    if (is(2, "color")) return n == 4 && ColorHex(w[3]) ? "" : "颜色要写成RRGGBB";
    return bad;
  }
  if (is(0, "page")) {
    if (n < 3) return bad;
    if (is(1, "size")) {
      if (n == 3) return PaperSizeMm(w[2]) ? "" : "不认识纸张" + w[2];
      return n == 4 && IsLength(w[2]) && IsLength(w[3]) ? "" : bad;
    }
    if (is(1, "orientation")) {
      return n == 3 && OneOf(w[2], {"portrait", "landscape", "纵向", "横向"}) ? "" : bad;
    }
    if (OneOf(w[1], {"margin-top", "margin-bottom", "margin-left", "margin-right"})) {
      return n == 3 && IsLength(w[2]) ? "" : "长度要带单位（cm、mm、pt或in）";
    }
    return bad;
  }
  if (is(0, "table")) {
    if (n < 4 || !IsCount(w[1])) return bad;
    if (is(2, "rows") || is(2, "columns")) return n == 4 && IsCount(w[3]) ? "" : bad;
    if (is(2, "cell")) return n == 6 && IsCount(w[3]) && IsCount(w[4]) ? "" : bad;
    return bad;
  }
  if (is(0, "sheet")) {
    if (n == 2) return "";
    return n == 4 && IsCount(w[1]) && is(2, "name") ? "" : bad;
  }
  if (is(0, "cell")) {
    if (n != 4 || !SheetQualified(w[1], IsCellWord)) return bad;
    return OneOf(w[2], {"value", "formula", "format"}) ? "" : bad;
  }
  if (is(0, "range")) {
    if (n < 3 || n > 5 || !SheetQualified(w[1], IsRangeWord) || !is(2, "sorted")) return bad;
    for (std::size_t i = 3; i < n; ++i) {
      if (!IsColumnWord(w[i]) && !OneOf(w[i], {"ascending", "descending"})) return bad;
    }
    return "";
  }
  if (is(0, "merged")) return n == 2 && SheetQualified(w[1], IsRangeWord) ? "" : bad;
  if (is(0, "column")) {
    return n == 4 && SheetQualified(w[1], IsColumnWord) && is(2, "width") && IsNumber(w[3]) ? ""
                                                                                            : bad;
  }
  if (is(0, "chart")) return n == 2 || (n == 3 && SheetQualified(w[2], IsRangeWord)) ? "" : bad;
  if (is(0, "slides")) return n == 2 && IsCount(w[1]) ? "" : bad;
  if (is(0, "slide")) {
    if (n < 3 || !IsCount(w[1])) return bad;
    if (is(2, "title") || is(2, "text") || is(2, "layout")) return n == 4 ? "" : bad;
    if (is(2, "picture")) return n == 3 ? "" : bad;
    if (is(2, "transition")) return n == 3 || n == 4 ? "" : bad;
    return bad;
  }
  (void)head;
  return bad;
}

// A file below the examinee folder, by the one rule for names from outside.
bool SafeFileName(const std::string& name) {
  const auto names = platform::NamesInsideFolder(name);
  return names && !names->empty();
}

}  // namespace

std::string FileExtension(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  return dot == std::string::npos ? "" : textnum::ToLowerAscii(file.substr(dot + 1));
}

Kind ExpectedKind(const std::string& file) {
  const std::string ext = FileExtension(file);
  if (ext == "docx" || ext == "docm" || ext == "odt") return Kind::kText;
  if (ext == "xlsx" || ext == "xlsm" || ext == "ods") return Kind::kSpreadsheet;
  if (ext == "pptx" || ext == "pptm" || ext == "odp") return Kind::kPresentation;
  return Kind::kUnknown;
}

Kind CheckFamily(std::string_view keyword) {
  for (const char* h :
       {"contains", "paragraph", "text", "page", "header", "footer", "table", "picture"}) {
    if (textnum::EqualsNoCase(keyword, h)) return Kind::kText;
  }
  for (const char* h : {"sheet", "cell", "range", "merged", "column", "chart"}) {
    if (textnum::EqualsNoCase(keyword, h)) return Kind::kSpreadsheet;
  }
  for (const char* h : {"slides", "slide"}) {
    if (textnum::EqualsNoCase(keyword, h)) return Kind::kPresentation;
  }
  return Kind::kUnknown;
}

std::variant<CheckList, NotationError> ParseChecks(std::string_view text,
                                                   std::string_view default_file) {
  CheckList list;
  std::string file(default_file);
  bool first = true;
  for (const std::string& raw : Pieces(text)) {
    const std::string piece = textnum::Trim(raw);
    if (piece.empty() || piece[0] == '#') continue;
    std::string error;
    auto words = Words(piece, &error);
    auto fail = [&](const std::string& why) {
      return NotationError{"评分约定有误（" + piece + "）：" + why};
    };
    if (!words) return fail(error);
    if (words->empty()) continue;
    const bool was_first = first;
    first = false;
    if (textnum::EqualsNoCase((*words)[0], "office")) {
      if (!was_first || words->size() != 2) return fail("版本行只能写在最前面");
      if ((*words)[1] != std::to_string(kNotationVersion)) return fail("不支持这个版本");
      continue;
    }
    if (textnum::EqualsNoCase((*words)[0], "file")) {
      if (words->size() != 2 || !SafeFileName((*words)[1])) return fail("文件名不正确");
      file = (*words)[1];
      continue;
    }
    Check check;
    check.source = piece;
    if (words->size() > 1 && IsNumber((*words)[0])) {
      check.weight = textnum::LeadingNumber((*words)[0]);
      if (!(check.weight >= 0) || check.weight > 1e6) return fail("分值不正确");
      words->erase(words->begin());
    }
    const std::string why = Validate(*words);
    if (!why.empty()) return fail(why);
    if (file.empty()) return fail("检查项前面没有指定文件（file 文件名）");
    const Kind family = CheckFamily((*words)[0]);
    const Kind kind = ExpectedKind(file);
    if (family != Kind::kUnknown && kind != Kind::kUnknown && family != kind) {
      return fail("检查项“" + (*words)[0] + "”不适用于文件" + file);
    }
    check.file = file;
    check.words = std::move(*words);
    list.checks.push_back(std::move(check));
  }
  if (list.checks.empty()) return NotationError{"评分约定有误：没有任何检查项"};
  return list;
}

}  // namespace pingfen::office
