/*
 * Rewrites spreadsheet formulas as text, without evaluating them. NormalizeFormula brings
 * different spellings of a formula to one form, first turning OpenDocument references into Excel
 * ones through OdfFormulaToExcel when the text starts with "of:". ShiftFormula moves the relative
 * references and copies the rest as written. Both split the text with Tokenize, so cell-like text
 * inside a string literal is left alone, while OdfFormulaToExcel scans characters itself because
 * its references stand in square brackets. No state is kept between calls.
 */
#include "office/formula.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// The dollar sign counts, so $A$1 stays one word, and bytes from 0x80 up keep UTF-8 names whole.
// The exclamation mark doesn't, so it becomes a token of its own, which NormalizeFormula looks for
// after a sheet name. The cast is needed because isalnum is undefined for negative values.
bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Pieces of a formula: string literals ("..." with "" inside), quoted sheet
// names ('...'), runs of name characters and single other characters.
struct Token {
  enum Kind { kString, kQuoted, kWord, kOther } kind;
  std::string text;
};

// Joining the token texts gives back the input exactly, and ShiftFormula relies on this. Quotes
// stay in the token text.
std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      std::size_t end = i + 1;
      for (;;) {
        if (end >= text.size()) break;
        if (text[end] == c) {
          // A doubled quote is part of the literal, so "a""b" is one token of six characters. A
          // literal that is never closed runs to the end of the text.
          if (end + 1 < text.size() && text[end + 1] == c) {
            end += 2;
            continue;
          }
          break;
        }
        ++end;
      }
      const std::size_t stop = std::min(end + 1, text.size());
      tokens.push_back(
          {c == '"' ? Token::kString : Token::kQuoted, std::string(text.substr(i, stop - i))});
      i = stop;
    } else if (IsWordChar(c)) {
      std::size_t end = i;
      while (end < text.size() && IsWordChar(text[end])) ++end;
      tokens.push_back({Token::kWord, std::string(text.substr(i, end - i))});
      i = end;
    } else {
      tokens.push_back({Token::kOther, std::string(1, c)});
      ++i;
    }
  }
  return tokens;
}

// Drops the outer quotes and halves doubled ones: 'It''s' becomes It's.
std::string Unquote(const std::string& quoted) {
  std::string inner = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : "";
  std::string out;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    out += inner[i];
    if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'') ++i;
  }
  return out;
}

bool IsCell(const std::string& word) { return CellAddress(word).has_value(); }

// Takes off "of:" in either case, then all leading equals signs and spaces, so callers put back
// the single "=" they want.
std::string StripPrefix(std::string_view text) {
  std::string body = textnum::Trim(text);
  if (body.size() >= 3 && textnum::EqualsNoCase(body.substr(0, 3), "of:")) body.erase(0, 3);
  std::size_t start = 0;
  while (start < body.size() && (body[start] == '=' || body[start] == ' ')) ++start;
  return body.substr(start);
}

}  // namespace

std::string SheetName(std::string_view written) {
  const std::string text(written);
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return Unquote(text);
  return text;
}

// With own sheet Data, "=sum(Data!$B$3; 2)" becomes "=SUM(B3,2)": case, dollar signs, blanks,
// semicolons and the formula's own sheet name all stop making a difference. String literals keep
// their case and blanks.
std::string NormalizeFormula(std::string_view formula, std::string_view own_sheet) {
  const std::string trimmed = textnum::Trim(formula);
  const bool odf = trimmed.size() >= 3 && textnum::EqualsNoCase(trimmed.substr(0, 3), "of:");
  std::vector<Token> tokens = Tokenize(StripPrefix(odf ? OdfFormulaToExcel(trimmed) : trimmed));
  const std::string own = textnum::ToUpperAscii(own_sheet);
  std::vector<Token> out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Token token = tokens[i];
    const bool sheet_follows =
        i + 1 < tokens.size() && tokens[i + 1].kind == Token::kOther && tokens[i + 1].text == "!";
    if (token.kind == Token::kString) {
      out.push_back(token);
      continue;
    }
    if (token.kind == Token::kOther) {
      if (token.text == " " || token.text == "\t" || token.text == "\r" || token.text == "\n") {
        continue;
      }
      if (token.text == ";") token.text = ",";
      out.push_back(token);
      continue;
    }
    // Unquoting first makes 'Data'! and Data! the same. The quotes are not put back, even around a
    // name with spaces.
    std::string word = token.kind == Token::kQuoted ? Unquote(token.text) : token.text;
    word = textnum::ToUpperAscii(word);
    if (sheet_follows) {
      ++i;  // the "!"
      if (word == own) continue;
      out.push_back({Token::kWord, word + "!"});
      continue;
    }
    std::string bare;
    for (char c : word) {
      if (c != '$') bare += c;
    }
    // The order matters: _XLFN._XLWS.SORT loses the first prefix, then the second, and ends as
    // SORT.
    for (const char* prefix : {"_XLFN.", "_XLWS."}) {
      if (bare.rfind(prefix, 0) == 0) bare.erase(0, std::string(prefix).size());
    }
    out.push_back({Token::kWord, bare});
  }
  // Ranges from either corner, and one-cell ranges.
  std::string text = "=";
  // Runs over the cleaned tokens, where blanks and dollar signs are gone, so a range is always
  // three neighbouring tokens. A sheet name stays in front as its own token.
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i].kind == Token::kWord && IsCell(out[i].text) && i + 2 < out.size() &&
        out[i + 1].text == ":" && out[i + 2].kind == Token::kWord && IsCell(out[i + 2].text)) {
      auto range = RangeAddress(out[i].text + ":" + out[i + 2].text);
      text += RangeName(*range);
      i += 2;
      continue;
    }
    text += out[i].text;
  }
  return text;
}

// "of:=SUM([.A1:.B2];[$Data.C3])" becomes "=SUM(A1:B2;Data!C3)". Semicolons stay, and
// NormalizeFormula changes them later.
std::string OdfFormulaToExcel(std::string_view formula) {
  const std::string body = StripPrefix(formula);
  std::string out = "=";
  std::size_t i = 0;
  while (i < body.size()) {
    const char c = body[i];
    if (c == '"') {  // a string literal, copied as it is
      std::size_t end = i + 1;
      while (end < body.size()) {
        if (body[end] == '"') {
          if (end + 1 < body.size() && body[end + 1] == '"') {
            end += 2;
            continue;
          }
          break;
        }
        ++end;
      }
      end = std::min(end + 1, body.size());
      out.append(body, i, end - i);
      i = end;
    } else if (c == '[') {
      const std::size_t close = body.find(']', i);
      // Without a closing bracket the rest is copied unchanged.
      if (close == std::string::npos) {
        out.append(body, i, std::string::npos);
        break;
      }
      const std::string inside = body.substr(i + 1, close - i - 1);
      std::string sheet, cells;
      std::size_t start = 0;
      // Takes the corners of the range one by one. The end counts as a colon, so the last part is
      // handled too and start then passes the size, which ends the loop.
      while (start <= inside.size()) {
        std::size_t colon = inside.find(':', start);
        if (colon == std::string::npos) colon = inside.size();
        std::string part = inside.substr(start, colon - start);
        // The last dot parts sheet from cell, so a sheet name may hold dots itself.
        const std::size_t dot = part.rfind('.');
        if (dot != std::string::npos) {
          std::string name = part.substr(0, dot);
          if (!name.empty() && name[0] == '$') name.erase(0, 1);
          // The first sheet named serves the whole range: Data.A1:Data.B2 gives Data!A1:B2.
          if (sheet.empty() && !name.empty()) sheet = name;
          part = part.substr(dot + 1);
        }
        cells += (cells.empty() ? "" : ":") + part;
        start = colon + 1;
      }
      out += (sheet.empty() ? "" : sheet + "!") + cells;
      i = close + 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Moved by 2 rows and 1 column, B$3 becomes C$3: the column moves and the dollar sign holds the
// row. Each corner of a range moves by itself.
std::string ShiftFormula(std::string_view formula, int rows, int columns) {
  std::string out;
  const std::vector<Token> tokens = Tokenize(formula);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    // A function name such as LOG10 has the shape of a cell address, and only the bracket right
    // after it tells them apart.
    const bool call = i + 1 < tokens.size() && tokens[i + 1].text == "(";
    if (token.kind != Token::kWord || call || !IsCell(token.text)) {
      out += token.text;
      continue;
    }
    const std::string& word = token.text;
    const bool column_fixed = word[0] == '$';
    const std::size_t digits = word.find_first_of("0123456789");
    // The character before the first digit is the row's dollar sign if there is one, as in $A$1,
    // where the digit is at 3 and the sign at 2.
    const bool row_fixed = word[digits - 1] == '$';
    auto cell = CellAddress(word);
    const int row = row_fixed ? cell->first : cell->first + rows;
    const int column = column_fixed ? cell->second : cell->second + columns;
    // Rows and columns count from 0 here, so A1 moved up by one row gives -1 and turns into #REF!.
    if (row < 0 || column < 0) {
      out += "#REF!";
      continue;
    }
    out += (column_fixed ? "$" : "") + ColumnName(column) + (row_fixed ? "$" : "") +
           std::to_string(row + 1);
  }
  return out;
}

}  // namespace pingfen::office
