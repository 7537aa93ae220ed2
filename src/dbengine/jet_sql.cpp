/*
 * Translates a Jet SQL statement into one that SQLite can run, along with what the caller needs
 * besides: files to attach, a table to make, a table that can be edited. TranslateJetSql splits
 * the text into tokens, lets a chain of rewrites change the list in place, and joins it again.
 * Working on tokens keeps string contents and quoted names out of reach of the keyword rewrites.
 * The order of the rewrites counts: the search for an editable table comes last, as it needs the
 * external paths and reuses the rewritten tokens.
 */
#include "dbengine/jet_sql.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::db {
namespace {

// kWord is a bare word, keyword or name alike; kIdent was quoted in the source. IsWord accepts
// only kWord, so [from] or [true] stays a name and is not taken for a keyword.
enum class Kind { kWord, kIdent, kString, kNumber, kParam, kPunct };

struct Token {
  Kind kind;
  std::string text;  // SQLite form (a string literal keeps its quotes)
  bool space_before = false;
  std::string value;  // string literals: the content, quotes undoubled
};

// Bytes from 0x80 up are parts of UTF-8 characters, so names in other scripts stay whole. The
// unsigned parameter keeps such bytes from reaching isalpha as negative values.
bool IsWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

[[noreturn]] void FailSyntax(std::string_view sql, std::string_view why) {
  textnum::Fail(textnum::err::kSyntaxError,
                "查询表达式中的语法错误 (" + std::string(why) + "): " + std::string(sql));
}

// `text` between `quote` characters, each quote inside doubled: the SQL form
// of a string literal (') and of an identifier (").
std::string Quoted(std::string_view text, char quote) {
  std::string out(1, quote);
  for (char c : text) {
    out += c;
    if (c == quote) out += quote;
  }
  return out + quote;
}

std::string QuoteString(std::string_view value) { return Quoted(value, '\''); }

// Jet date literal content -> ISO text: "5/1/2024" (month/day/year) becomes
// "2024-05-01"; ISO content is kept.
std::string JetDate(std::string_view content) {
  std::string text = textnum::Trim(content);
  int m = 0, d = 0, y = 0;
  char rest[64] = {0};
  // ISO text such as "2024-05-01" stops at the first "-", so n is 1 and the text is kept.
  // "5/1/2024 10:30" gives n = 4 with rest " 10:30", which goes back after the date: "2024-05-01
  // 10:30". A date with month 13 fails the range check and is kept as written.
  int n = std::sscanf(text.c_str(), "%d/%d/%d%63[^\n]", &m, &d, &y, rest);
  if (n >= 3 && m >= 1 && m <= 12 && d >= 1 && d <= 31) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf + std::string(n == 4 ? rest : "");
  }
  return text;
}

// Reads a quoted run starting at `i` (the opening delimiter); `close` doubled
// stands for itself. Returns the content and moves `i` past the closing one.
std::string ReadQuoted(std::string_view sql, std::size_t& i, char close) {
  std::string content;
  for (++i; i < sql.size(); ++i) {
    if (sql[i] == close) {
      if (i + 1 < sql.size() && sql[i + 1] == close) {
        content += close;
        ++i;
        continue;
      }
      ++i;
      return content;
    }
    content += sql[i];
  }
  FailSyntax(sql, "未结束的引号");
}

std::vector<Token> Lex(std::string_view sql) {
  std::vector<Token> tokens;
  bool space = false;
  std::size_t i = 0;
  auto push = [&](Kind kind, std::string text, std::string value = {}) {
    tokens.push_back({kind, std::move(text), space, std::move(value)});
    space = false;
  };
  while (i < sql.size()) {
    unsigned char c = sql[i];
    if (std::isspace(c)) {
      space = true;
      ++i;
    } else if (IsWordStart(c)) {
      std::size_t start = i;
      while (i < sql.size() && IsWordChar(sql[i])) ++i;
      push(Kind::kWord, std::string(sql.substr(start, i - start)));
    } else if (std::isdigit(c) || (c == '.' && i + 1 < sql.size() && std::isdigit(sql[i + 1]))) {
      std::size_t start = i;
      while (i < sql.size() && (std::isdigit(sql[i]) || sql[i] == '.')) ++i;
      // An exponent is taken only when a digit follows, with or without a sign: "1e5" is one
      // number, while "2em" gives 2 and the word em.
      if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < sql.size() && (sql[j] == '+' || sql[j] == '-')) ++j;
        if (j < sql.size() && std::isdigit(sql[j])) {
          i = j;
          while (i < sql.size() && std::isdigit(sql[i])) ++i;
        }
      }
      push(Kind::kNumber, std::string(sql.substr(start, i - start)));
    } else if (c == '\'') {
      std::string content = ReadQuoted(sql, i, '\'');
      push(Kind::kString, QuoteString(content), content);
    } else if (c == '"') {
      // Left to SQLite: an identifier, or a string when no column has the name.
      std::size_t start = i;
      // Called only to move i past the closing quote; the source text is kept as it is, doubled
      // quotes included.
      ReadQuoted(sql, i, '"');
      push(Kind::kIdent, std::string(sql.substr(start, i - start)));
    } else if (c == '[') {
      push(Kind::kIdent, QuoteIdentifier(ReadQuoted(sql, i, ']')));
    } else if (c == '`') {
      push(Kind::kIdent, QuoteIdentifier(ReadQuoted(sql, i, '`')));
    } else if (c == '#') {
      std::string content = JetDate(ReadQuoted(sql, i, '#'));
      push(Kind::kString, QuoteString(content), content);
    } else if (c == '?') {
      push(Kind::kParam, "?");
      ++i;
    } else {
      static constexpr std::string_view kTwo[] = {"<>", "<=", ">=", "!=", "||", "=="};
      // Pairs are tried first, or "<>" would become two tokens and RewriteExpressions would miss
      // the comparison.
      std::string_view two = sql.substr(i, 2);
      if (std::find(std::begin(kTwo), std::end(kTwo), two) != std::end(kTwo)) {
        push(Kind::kPunct, std::string(two));
        i += 2;
      } else {
        push(Kind::kPunct, std::string(1, static_cast<char>(c)));
        ++i;
      }
    }
  }
  return tokens;
}

bool IsWord(const Token& t, std::string_view word) {
  return t.kind == Kind::kWord && textnum::EqualsNoCase(t.text, word);
}
bool IsPunct(const Token& t, std::string_view p) { return t.kind == Kind::kPunct && t.text == p; }
bool IsName(const Token& t) { return t.kind == Kind::kWord || t.kind == Kind::kIdent; }

// Paren depth before each token.
std::vector<int> Depths(const std::vector<Token>& tokens) {
  std::vector<int> depth(tokens.size());
  int d = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // A closing paren lowers the depth before it is noted and an opening one raises it after, so
    // both get the depth outside them: f(x) gives 0, 0, 1, 0.
    if (IsPunct(tokens[i], ")")) --d;
    depth[i] = d;
    if (IsPunct(tokens[i], "(")) ++d;
  }
  return depth;
}

std::string Join(const std::vector<Token>& tokens, std::size_t from = 0) {
  std::string out;
  for (std::size_t i = from; i < tokens.size(); ++i) {
    if (i > from && tokens[i].space_before) out += ' ';
    out += tokens[i].text;
  }
  return out;
}

Token Make(Kind kind, std::string text, bool space = true) {
  return {kind, std::move(text), space, {}};
}

// T in 'path' -> <schema>.T, remembering the path.
void RewriteExternal(std::vector<Token>& tokens, JetTranslation& out) {
  for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
    // A file clause is a name, the word in and a string: code in 'b.mdb' becomes
    // pingfen_ext1."code". A list such as x in ('a') is left alone, since a paren follows in. The
    // same path used twice shares one schema; a new path gets the next number.
    if (!IsWord(tokens[i], "in") || tokens[i + 1].kind != Kind::kString || !IsName(tokens[i - 1])) {
      continue;
    }
    const std::string& path = tokens[i + 1].value;
    auto found = std::find(out.external_paths.begin(), out.external_paths.end(), path);
    std::size_t index = found - out.external_paths.begin();
    if (found == out.external_paths.end()) out.external_paths.push_back(path);
    Token& table = tokens[i - 1];
    std::string name = table.kind == Kind::kWord ? QuoteIdentifier(table.text) : table.text;
    table.text = ExternalSchema(index) + "." + name;
    tokens.erase(tokens.begin() + i, tokens.begin() + i + 2);
  }
}

// delete <anything> from -> delete from
void RewriteDelete(std::vector<Token>& tokens) {
  if (tokens.empty() || !IsWord(tokens[0], "delete")) return;
  auto from = std::find_if(tokens.begin() + 1, tokens.end(),
                           [](const Token& t) { return IsWord(t, "from"); });
  if (from != tokens.end()) tokens.erase(tokens.begin() + 1, from);
}

// select ... into T from ... -> target T, select without the into part.
void ExtractMakeTable(std::vector<Token>& tokens, JetTranslation& out) {
  std::vector<int> depth = Depths(tokens);
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (depth[i] != 0) continue;
    if (IsWord(tokens[i], "from")) return;
    if (IsWord(tokens[i], "into")) {
      if (i + 1 >= tokens.size() || !IsName(tokens[i + 1])) FailSyntax(Join(tokens), "into");
      const Token& target = tokens[i + 1];
      out.make_table = target.kind == Kind::kWord ? QuoteIdentifier(target.text) : target.text;
      tokens.erase(tokens.begin() + i, tokens.begin() + i + 2);
      // In "select a into [t]from x" no blank stands before from; without this flag Join would
      // give "afrom".
      if (i < tokens.size()) tokens[i].space_before = true;
      return;
    }
  }
}

// A select over one table without grouping or aggregates can be edited:
// build the same select with the row id in front.
void FindEditableTable(const std::vector<Token>& tokens, JetTranslation& out) {
  if (!out.external_paths.empty() || tokens.size() < 4) return;
  std::vector<int> depth = Depths(tokens);
  std::size_t from = 0;
  static constexpr std::string_view kBlocking[] = {
      "distinct", "group", "union", "join", "having", "intersect", "except", "top", "limit", "all"};
  static constexpr std::string_view kAggregates[] = {"count", "sum",          "avg",   "min", "max",
                                                     "total", "group_concat", "first", "last"};
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    // Subqueries (deeper tokens) do not change which rows can be edited.
    for (auto word : kBlocking) {
      if (depth[i] == 0 && IsWord(tokens[i], word)) return;
    }
    // Aggregates matter only in the select list, so this check stops at the outer from. Zero can
    // mean "not found yet", because token 0 is the select itself.
    if (from == 0) {
      for (auto word : kAggregates) {
        if (IsWord(tokens[i], word) && i + 1 < tokens.size() && IsPunct(tokens[i + 1], "(")) return;
      }
    }
    if (depth[i] == 0 && from == 0 && IsWord(tokens[i], "from")) from = i;
  }
  if (from == 0) return;
  // from-clause: name [as] [alias], then where/order or the end.
  std::size_t end = from + 1;
  while (end < tokens.size() &&
         !(depth[end] == 0 && (IsWord(tokens[end], "where") || IsWord(tokens[end], "order")))) {
    ++end;
  }
  // What is left must be one name, or a name and an alias. For "A TA,B TC" the list has five
  // entries with the comma, so a join is turned down, and so is a subquery, through its parens.
  std::vector<const Token*> clause;
  for (std::size_t i = from + 1; i < end; ++i) clause.push_back(&tokens[i]);
  if (clause.size() == 3 && IsWord(*clause[1], "as")) clause.erase(clause.begin() + 1);
  if (clause.empty() || clause.size() > 2) return;
  for (const Token* t : clause) {
    if (!IsName(*t)) return;
  }
  auto sql_name = [](const Token& t) {
    return t.kind == Kind::kWord ? QuoteIdentifier(t.text) : t.text;
  };
  out.update_table = sql_name(*clause[0]);
  // With an alias, SQLite knows the table only by that name, so the alias qualifies rowid: "select
  // S from T TA" gets "TA".rowid in front of S. Without one, the last entry is the table name
  // itself.
  std::string qualifier = sql_name(*clause.back());
  out.rowid_sql = "select " + qualifier + ".rowid AS " + kRowIdColumn + ", " + Join(tokens, 1);
}

// Token-level rewrites that do not change the statement's structure.
void RewriteExpressions(std::vector<Token>& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    // Only a literal or parameter right after = or <> gets the collation: a='X' becomes a='X'
    // COLLATE NOCASE. Collation affects text alone, so a number bound to ? compares as before.
    if ((t.kind == Kind::kString || t.kind == Kind::kParam) && i > 0 &&
        (IsPunct(tokens[i - 1], "=") || IsPunct(tokens[i - 1], "<>"))) {
      // Jet compares texts without letter case.
      t.text += " COLLATE NOCASE";
    } else if (IsWord(t, "true")) {
      // True is -1 in Jet, so the isnull rewrite below negates SQLite's 1 to match it.
      t = Make(Kind::kNumber, "-1", t.space_before);
    } else if (IsWord(t, "false")) {
      t = Make(Kind::kNumber, "0", t.space_before);
    } else if (IsPunct(t, "&")) {
      t.text = "||";
    } else if (IsWord(t, "isnull") && i + 1 < tokens.size() && IsPunct(tokens[i + 1], "(")) {
      // isnull(x)=false becomes (-((x) IS NULL))=0. IS NULL gives 1 or 0, and the minus turns that
      // into -1 or 0. The loop finds the paren that closes the call, past nested ones. Neither
      // replacement token counts as a paren in Depths, so the depths stay balanced for
      // FindEditableTable.
      int depth = 0;
      std::size_t close = i + 1;
      for (; close < tokens.size(); ++close) {
        if (IsPunct(tokens[close], "(")) ++depth;
        if (IsPunct(tokens[close], ")") && --depth == 0) break;
      }
      if (close == tokens.size()) FailSyntax(Join(tokens), "isnull");
      tokens[close].text = ") IS NULL))";
      t = Make(Kind::kPunct, "(-((", t.space_before);
      tokens.erase(tokens.begin() + i + 1);
    }
  }
}

}  // namespace

// Indexes start at 0 and schema numbers at 1: external_paths[0] must be attached as pingfen_ext1
// for the translated SQL to find it.
std::string ExternalSchema(std::size_t index) { return "pingfen_ext" + std::to_string(index + 1); }

std::string QuoteIdentifier(std::string_view name) { return Quoted(name, '"'); }

JetTranslation TranslateJetSql(std::string_view jet_sql) {
  JetTranslation out;
  std::vector<Token> tokens = Lex(jet_sql);
  // A lone "select" is not taken for a table name; it passes through as an incomplete statement.
  if (tokens.size() == 1 && IsName(tokens[0]) && !IsWord(tokens[0], "select")) {
    // A bare table name: all rows of that table.
    std::string name =
        tokens[0].kind == Kind::kWord ? QuoteIdentifier(tokens[0].text) : tokens[0].text;
    tokens = Lex("select * from " + name);
  }
  out.is_select = !tokens.empty() && IsWord(tokens[0], "select");
  RewriteExternal(tokens, out);
  RewriteDelete(tokens);
  if (out.is_select) ExtractMakeTable(tokens, out);
  RewriteExpressions(tokens);
  if (out.is_select && out.make_table.empty()) FindEditableTable(tokens, out);
  out.sql = Join(tokens);
  return out;
}

}  // namespace pingfen::db
