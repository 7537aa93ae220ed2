// ODF's content validations, database-range filter conditions and row
// groups.
#include <algorithm>
#include <map>

#include "office/cell_styles.h"
#include "office/formula.h"
#include "office/readers.h"
#include "office/sheet_rules.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// "[.$A$2:.$A$4]" -> "A2:A4", "[$Other.A1:.A3]" -> "Other!A1:A3".
std::string OdfReference(const std::string& bracketed) {
  std::string excel = OdfFormulaToExcel("of:=" + bracketed);
  if (!excel.empty() && excel[0] == '=') excel.erase(0, 1);
  excel.erase(std::remove(excel.begin(), excel.end(), '$'), excel.end());
  return excel;
}

// The arguments of "name(a;b)" / "name(a,b)" at the top level (quotes and
// brackets kept together), each trimmed.
std::vector<std::string> Arguments(const std::string& inside) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false;
  int depth = 0;
  for (char c : inside) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '(' || c == '[')) ++depth;
    if (!quoted && (c == ')' || c == ']')) --depth;
    if (!quoted && depth == 0 && (c == ';' || c == ',')) {
      args.push_back(textnum::Trim(current));
      current.clear();
      continue;
    }
    current += c;
  }
  args.push_back(textnum::Trim(current));
  return args;
}

std::string Unquoted(const std::string& text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return text;
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    out += text[i];
    if (text[i] == '"' && text[i + 1] == '"') ++i;  // "" is one quote
  }
  return out;
}

// What follows `call(` up to its closing parenthesis.
std::string Inside(const std::string& text, std::size_t open) {
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || close < open ? text.substr(open + 1)
                                                    : text.substr(open + 1, close - open - 1);
}

// "cell-content()>=1.5", "cell-content-is-between(0,100)" and their text
// length twins: the operator and values.
void Bounds(const std::string& text, const std::string& subject, Sheet::Validation& v) {
  const std::string call = subject + "()";
  if (text.starts_with(call)) {
    const std::size_t length = OdfComparison(text.substr(call.size()), &v.op);
    if (length) v.values = {textnum::Trim(text.substr(call.size() + length))};
    return;
  }
  for (const char* range : {"-is-between(", "-is-not-between("}) {
    const std::string head = subject + range;
    if (!text.starts_with(head)) continue;
    v.op = std::string(range) == "-is-between(" ? "between" : "not-between";
    v.values = Arguments(Inside(text, head.size() - 1));
    return;
  }
}

// table:condition: "of:cell-content-is-whole-number() and
// cell-content-is-between(0,100)", "of:cell-content-is-in-list("a";"b")",
// "of:cell-content-text-length()<=10", "of:is-true-formula(A1>0)".
std::optional<Sheet::Validation> OdfValidation(std::string condition) {
  const std::size_t colon = condition.find(':');
  if (colon != std::string::npos && colon < 6) condition.erase(0, colon + 1);
  condition = textnum::Trim(condition);
  Sheet::Validation v;
  if (condition.starts_with("cell-content-is-in-list(")) {
    v.type = "list";
    const std::string inside = Inside(condition, condition.find('('));
    if (!inside.empty() && inside[0] == '[') {
      v.values = {OdfReference(inside)};
    } else {
      for (const std::string& item : Arguments(inside)) v.values.push_back(Unquoted(item));
    }
    return v;
  }
  if (condition.starts_with("is-true-formula(")) {
    v.type = "custom";
    v.values = {Inside(condition, condition.find('('))};
    return v;
  }
  if (condition.starts_with("cell-content-text-length")) {
    v.type = "text-length";
    Bounds(condition, "cell-content-text-length", v);
    return v;
  }
  static const std::pair<const char*, const char*> kTypes[] = {
      {"cell-content-is-whole-number()", "whole"},
      {"cell-content-is-decimal-number()", "decimal"},
      {"cell-content-is-date()", "date"},
      {"cell-content-is-time()", "time"}};
  for (const auto& [head, type] : kTypes) {
    if (!condition.starts_with(head)) continue;
    v.type = type;
    std::string rest = textnum::Trim(condition.substr(std::string(head).size()));
    if (rest.starts_with("and")) rest = textnum::Trim(rest.substr(3));
    Bounds(rest, "cell-content", v);
    return v;
  }
  return std::nullopt;
}

template <typename Visit>
void ForRows(pugi::xml_node node, Visit&& visit) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (Is(child, "table-row")) {
      visit(child);
    } else if (Is(child, "table-rows") || Is(child, "table-header-rows") ||
               Is(child, "table-row-group")) {
      ForRows(child, visit);
    }
  }
}

int RowRepeat(pugi::xml_node row) {
  return std::clamp(Attr(row, "number-rows-repeated").as_int(1), 1, kMaxRows);
}

}  // namespace

Problem ReadOdsValidations(pugi::xml_node spreadsheet, pugi::xml_node table, Sheet& sheet,
                           WorkBudget& budget) {
  // The definitions by name; each becomes the sheet's once a cell names it.
  std::map<std::string, std::optional<Sheet::Validation>> defined;
  std::map<std::string, std::size_t> used;  // name -> index in sheet.validations
  pugi::xml_node list = Child(spreadsheet, "content-validations");
  for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling()) {
    if (Is(node, "content-validation"))
      defined[AttrText(node, "name")] = OdfValidation(AttrText(node, "condition"));
  }
  if (defined.empty()) return Problem::kNone;
  int row = 0;
  bool too_large = false;
  ForRows(table, [&](pugi::xml_node row_node) {
    const int repeat = RowRepeat(row_node);
    const int last_row = std::min(kMaxRows, row + repeat) - 1;
    int column = 0;
    for (pugi::xml_node c = row_node.first_child(); c && !too_large; c = c.next_sibling()) {
      if (!Is(c, "table-cell") && !Is(c, "covered-table-cell")) continue;
      const int columns = std::clamp(Attr(c, "number-columns-repeated").as_int(1), 1, kMaxColumns);
      const int last_column = std::min(kMaxColumns, column + columns) - 1;
      const std::string name = AttrText(c, "content-validation-name");
      auto it = name.empty() ? defined.end() : defined.find(name);
      if (it != defined.end() && it->second && row < kMaxRows && column < kMaxColumns) {
        auto [at, added] = used.try_emplace(name, sheet.validations.size());
        if (added) {
          sheet.validations.push_back(*it->second);
          sheet.validations.back().ranges.clear();
        }
        auto& ranges = sheet.validations[at->second].ranges;
        // A column of cells row by row is one range.
        if (!ranges.empty() && ranges.back().first_column == column &&
            ranges.back().last_column == last_column && ranges.back().last_row == row - 1) {
          ranges.back().last_row = last_row;
        } else if (budget.Spend(sizeof(CellRange))) {
          ranges.push_back({row, column, last_row, last_column});
        } else {
          too_large = true;
        }
      }
      column = std::min(kMaxColumns, column + columns);
    }
    row = std::min(kMaxRows, row + repeat);
  });
  return too_large ? Problem::kTooLarge : Problem::kNone;
}

void ReadOdsFilterCriteria(pugi::xml_node database_range, const CellRange& range, Sheet& sheet) {
  auto criterion_of = [&](int column) -> Sheet::FilterCriterion& {
    for (auto& c : sheet.filters) {
      if (c.column == column) return c;
    }
    sheet.filters.push_back({});
    sheet.filters.back().column = column;
    return sheet.filters.back();
  };
  ForEachElement(Child(database_range, "filter"), [&](pugi::xml_node condition) {
    if (!Is(condition, "filter-condition")) return;
    const long field = Attr(condition, "field-number").as_int(-1);
    if (field < 0 || field > 16383) return;
    Sheet::FilterCriterion& criterion = criterion_of(range.first_column + static_cast<int>(field));
    const std::string op = AttrText(condition, "operator");
    const std::string value = AttrText(condition, "value");
    std::vector<std::string> items;
    for (pugi::xml_node item = Child(condition, "filter-set-item"); item;
         item = item.next_sibling()) {
      if (Is(item, "filter-set-item")) items.push_back(AttrText(item, "value"));
    }
    std::string name;
    if (op == "=" && !items.empty()) {
      criterion.values.insert(criterion.values.end(), items.begin(), items.end());
    } else if (OdfComparison(op, &name) == op.size() && !op.empty()) {
      criterion.conditions.push_back({name, value});
    } else if (op.starts_with("top ") || op.starts_with("bottom ")) {
      criterion.top = op.substr(0, op.find(' '));
      criterion.top_count = textnum::LeadingNumber(value);
      criterion.top_percent = op.ends_with("percent");
    } else {
      static const std::map<std::string, std::string> kText = {{"contains", "contains"},
                                                               {"!contains", "not-contains"},
                                                               {"begins", "begins"},
                                                               {"ends", "ends"}};
      auto it = kText.find(op);
      criterion.conditions.push_back({it == kText.end() ? "other" : it->second, value});
    }
  });
}

int OdsGroupedRows(pugi::xml_node table) {
  int rows = 0;
  // Rows are counted once, however deep their groups nest.
  auto count = [&](auto& self, pugi::xml_node node, bool grouped) -> void {
    for (pugi::xml_node child = node.first_child(); child && rows < kMaxRows;
         child = child.next_sibling()) {
      if (Is(child, "table-row")) {
        if (grouped) rows = std::min(kMaxRows, rows + RowRepeat(child));
      } else if (Is(child, "table-row-group")) {
        self(self, child, true);
      } else if (Is(child, "table-rows") || Is(child, "table-header-rows")) {
        self(self, child, grouped);
      }
    }
  };
  count(count, table, false);
  return rows;
}

}  // namespace pingfen::office
