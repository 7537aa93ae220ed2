/*
 * Turns the text of a check notation into a list of checks, each tied to a file, a weight and a
 * row of the grammar table. The text is first cut into pieces that remember their starting line,
 * then each piece is split into words and read as a version line, a file line or a check. A file
 * line stays in force for the checks after it, so the order of pieces matters. The first piece
 * that fails ends parsing with an error quoting its line and text, and no partial list is
 * returned.
 */
#include "office/checks.h"

#include <set>

#include "office/check_kinds.h"
#include "platform/path_text.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

constexpr std::string_view kOpenQuote = "\xE2\x80\x9C";   // “
constexpr std::string_view kCloseQuote = "\xE2\x80\x9D";  // ”

struct Piece {
  int line = 1;  // where it starts, counting from 1
  std::string text;
};

// Splits the text into pieces at line breaks and ";" outside quotes. A
// line starting with "#" is a comment whole: a ";" or a quote in it starts
// nothing.
std::vector<Piece> Pieces(std::string_view text) {
  // Quote marks and backslashes stay in the pieces, because SplitWords reads them again to find
  // word boundaries. Blank pieces, such as the one between "\r" and "\n", are kept here and
  // skipped by ParseChecks.
  std::vector<Piece> pieces;
  Piece current;
  int line = 1;
  bool quoted = false, curly = false;
  bool line_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (line_start && !quoted && !curly && c == '#') {
      while (i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\r') ++i;
      continue;
    }
    // Blanks leave the flag as it was, so an indented "#" still opens a comment. After ";" the
    // flag is false.
    if (c != ' ' && c != '\t') line_start = c == '\n' || c == '\r';
    if (!quoted && !curly && (c == '\n' || c == '\r' || c == ';')) {
      pieces.push_back(current);
      // Only "\n" advances the count, so a "\r\n" pair counts as one line. The increment comes
      // before the new piece is made, which gives that piece the number of the line it starts on.
      if (c == '\n') ++line;
      current = Piece{line, ""};
      continue;
    }
    if (c == '\n') ++line;  // inside quotes
    // An escaped character is copied together with its backslash, so \" does not end the quoted
    // stretch and a ";" after it still belongs to the text.
    if (!curly && c == '\\' && quoted && i + 1 < text.size()) {
      current.text += c;
      current.text += text[++i];
      continue;
    }
    if (!curly && c == '"') quoted = !quoted;
    // The quote marks are three bytes long in UTF-8, hence the three-byte comparison. Inside
    // straight quotes a curly mark is plain text, and inside curly quotes a straight one is.
    if (!quoted && text.substr(i, 3) == kOpenQuote) curly = true;
    if (curly && text.substr(i, 3) == kCloseQuote) curly = false;
    current.text += c;
  }
  pieces.push_back(current);
  return pieces;
}

// Words of one piece; nullopt (with the reason) for an unclosed quote.
std::optional<std::vector<std::string>> SplitWords(std::string_view piece, std::string* error) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < piece.size()) {
    const char c = piece[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    std::string word;
    // A closing quote ends the word at once, so "a"b gives the two words a and b, and "" gives an
    // empty word that is kept.
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < piece.size()) {
        // The backslash is dropped and the next character taken literally: \" gives a quote mark
        // and \n gives the letter n.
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
      // Curly quotes know no escapes: the word runs to the first closing mark, backslashes
      // included.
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
          // A doubled apostrophe is part of the sheet name, so the scan steps over both
          // characters.
          if (piece[close] == '\'' && close + 1 < piece.size() && piece[close + 1] == '\'') {
            close += 2;
          } else if (piece[close] == '\'') {
            break;
          } else {
            ++close;
          }
        }
        // Only a closing apostrophe followed by "!" makes this a sheet name. The loop below then
        // appends the rest, such as !A1. Otherwise word is still empty and i unmoved, and the same
        // loop reads an ordinary word up to the next blank.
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
  for (const CheckKind& kind : CheckKinds()) {
    const std::string_view syntax = kind.syntax;
    // The keyword is the syntax up to its first blank, or all of it when there is none. The first
    // row with that keyword decides the family.
    if (textnum::EqualsNoCase(syntax.substr(0, syntax.find(' ')), keyword)) return kind.family;
  }
  return Kind::kUnknown;
}

std::variant<CheckList, NotationError> ParseChecks(std::string_view text,
                                                   std::string_view default_file) {
  CheckList list;
  std::string file(default_file);
  bool first = true;
  for (const Piece& raw : Pieces(text)) {
    const std::string piece = textnum::Trim(raw.text);
    if (piece.empty() || piece[0] == '#') continue;
    std::string error;
    auto words = SplitWords(piece, &error);
    auto fail = [&](const std::string& why) {
      return NotationError{"评分约定有误（第" + std::to_string(raw.line) + "行：" + piece + "）：" +
                           why};
    };
    if (!words) return fail(error);
    if (words->empty()) continue;
    // Any piece that is neither blank nor a comment uses up the first place, so a version line
    // after a file line or a check is refused.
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
    // A leading number is a weight only when more words follow. Weight comes before negation: "2
    // not contains X" loses "2", then "not", and "contains X" goes to MatchCheck.
    if (words->size() > 1 && textnum::IsNumeric((*words)[0])) {
      check.weight = textnum::LeadingNumber((*words)[0]);
      // Written as a negated comparison so that NaN is refused too.
      if (!(check.weight >= 0) || check.weight > 1e6) return fail("分值不正确");
      words->erase(words->begin());
    }
    if (words->size() > 1 && textnum::EqualsNoCase((*words)[0], kNegation)) {
      check.negated = true;
      words->erase(words->begin());
    }
    std::string why;
    check.words = std::move(*words);
    check.kind = MatchCheck(&check.words, &why);
    if (!check.kind) return fail(why);
    if (file.empty()) return fail("检查项前面没有指定文件（file 文件名）");
    const Kind family = CheckFamily(check.words[0]);
    const Kind kind = ExpectedKind(file);
    // kUnknown on either side lets the check through: the row suits any document, or the extension
    // tells nothing about the file.
    if (family != Kind::kUnknown && kind != Kind::kUnknown && family != kind) {
      return fail("检查项“" + check.words[0] + "”不适用于文件" + file);
    }
    check.file = file;
    list.checks.push_back(std::move(check));
  }
  // Text holding only comments, a version line or file lines is an error too, so a returned list
  // has at least one check.
  if (list.checks.empty()) return NotationError{"评分约定有误：没有任何检查项"};
  return list;
}

}  // namespace pingfen::office
