// Excel's data validations and autofilter criteria.
#include <algorithm>
#include <map>

#include "office/cell_styles.h"
#include "office/sheet_rules.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// Turns absolute references into relative ones by dropping each dollar sign, so "$A$1:$A$5"
// becomes "A1:A5".
std::string Unreferenced(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '$'), text.end());
  return text;
}

// Each range kept costs the budget: a long sqref is many small ranges.
std::vector<CellRange> Ranges(const std::string& sqref, WorkBudget& budget) {
  std::vector<CellRange> ranges;
  std::size_t at = 0;
  while (at < sqref.size()) {
    std::size_t end = sqref.find(' ', at);
    if (end == std::string::npos) end = sqref.size();
    if (auto range = RangeAddress(sqref.substr(at, end - at))) {
      // When the budget refuses, the ranges already read are returned as they are. The caller is
      // not told here; ReadExcelValidations asks the budget at its end.
      if (!budget.Spend(sizeof(CellRange))) break;
      ranges.push_back(*range);
    }
    // Steps over the space. After the last range this lands past the end of the text, which ends
    // the loop.
    at = end + 1;
  }
  return ranges;
}

// Excel's validation types as the checks name them; "none" (any value)
// and an unknown one have none.
const char* ValidationType(const std::string& type) {
  // The values are string literals, so the returned pointer stays good for the whole run.
  static const std::map<std::string, const char*> kTypes = {{"whole", "whole"},
                                                            {"decimal", "decimal"},
                                                            {"list", "list"},
                                                            {"date", "date"},
                                                            {"time", "time"},
                                                            {"custom", "custom"},
                                                            {"textLength", "text-length"}};
  auto it = kTypes.find(type);
  return it == kTypes.end() ? nullptr : it->second;
}

// `"a,b,c"` is the list itself; anything else a reference or a name.
std::vector<std::string> ListSource(const std::string& formula) {
  const std::string text = textnum::Trim(formula);
  // The size test comes first: a lone quote mark is both front and back, and taking two from its
  // length would wrap around.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return {Unreferenced(text)};
  return SplitList(std::string_view(text).substr(1, text.size() - 2));
}

// Shared by both places validations are stored in. The cells and formulas come as text because one
// keeps the cells in an attribute and the other in an element; the type and operator are
// attributes in both.
void AddValidation(pugi::xml_node node, const std::string& sqref, const std::string& formula1,
                   const std::string& formula2, Sheet& sheet, WorkBudget& budget) {
  // Looked up before the ranges, so that a validation of no known type costs no budget.
  const char* type = ValidationType(AttrText(node, "type"));
  if (!type) return;
  Sheet::Validation validation;
  validation.ranges = Ranges(sqref, budget);
  if (validation.ranges.empty()) return;
  validation.type = type;
  if (validation.type == "list") {
    validation.values = ListSource(formula1);
  } else if (validation.type == "custom") {
    validation.values = {formula1};
  } else {
    const std::string op = AttrText(node, "operator");
    // A missing operator means "between", the format's default.
    validation.op = op.empty() ? "between" : ExcelOperator(op);
    validation.values = {textnum::Trim(formula1)};
    // Only these two operators take a second bound; for the others formula2 is ignored.
    if (validation.op == "between" || validation.op == "not-between")
      validation.values.push_back(textnum::Trim(formula2));
  }
  sheet.validations.push_back(std::move(validation));
}

// "*北京*" and its kin: Excel's wildcards for contains, begins and ends.
std::pair<std::string, std::string> CustomCondition(const std::string& excel_op,
                                                    const std::string& value) {
  std::string op = ExcelOperator(excel_op.empty() ? "equal" : excel_op);
  // A lone "*" is left out by the size test and stays an ordinary value.
  if ((op == "equal" || op == "not-equal") && value.size() > 1 &&
      (value.front() == '*' || value.back() == '*')) {
    const bool starts = value.front() == '*', ends = value.back() == '*';
    // The two flags count as 0 or 1 in the length: "north*" has starts 0 and ends 1, so five of
    // its six characters are kept.
    const std::string inner = value.substr(starts ? 1 : 0, value.size() - starts - ends);
    if (starts && ends) return {op == "equal" ? "contains" : "not-contains", inner};
    // A not-equal with a star at one end has no name of its own here. It falls through and keeps
    // its star in the value.
    if (op == "equal") return {ends ? "begins" : "ends", inner};
  }
  return {op.empty() ? "other" : op, value};
}

}  // namespace

// Adds the validations of the main list, then those in the extension list. On kTooLarge the sheet
// keeps what was added before the budget ran out.
Problem ReadExcelValidations(pugi::xml_node worksheet, Sheet& sheet, WorkBudget& budget) {
  for (pugi::xml_node node = Child(Child(worksheet, "dataValidations"), "dataValidation"); node;
       node = node.next_sibling()) {
    // Child finds the first match, but next_sibling steps to whatever node follows, so each one is
    // tested again.
    if (!Is(node, "dataValidation")) continue;
    AddValidation(node, AttrText(node, "sqref"), Child(node, "formula1").text().get(),
                  Child(node, "formula2").text().get(), sheet, budget);
  }
  // x14:dataValidations: the formulas and the cells are elements (xm:f,
  // xm:sqref).
  for (pugi::xml_node ext = Child(Child(worksheet, "extLst"), "ext"); ext;
       ext = ext.next_sibling()) {
    // An ext that holds something else gives an empty node here, and the loop does not run.
    for (pugi::xml_node node = Child(Child(ext, "dataValidations"), "dataValidation"); node;
         node = node.next_sibling()) {
      if (!Is(node, "dataValidation")) continue;
      AddValidation(node, Child(node, "sqref").text().get(),
                    Child(Child(node, "formula1"), "f").text().get(),
                    Child(Child(node, "formula2"), "f").text().get(), sheet, budget);
    }
  }
  return budget.exhausted() ? Problem::kTooLarge : Problem::kNone;
}

// Needs sheet.autofilter set beforehand, since the criteria's columns are counted from its first
// column.
void ReadExcelFilterCriteria(pugi::xml_node auto_filter, Sheet& sheet) {
  if (!sheet.autofilter) return;
  for (pugi::xml_node column = auto_filter.first_child(); column; column = column.next_sibling()) {
    if (!Is(column, "filterColumn")) continue;
    // A missing colId reads as -1 and the column is skipped below. 16383 is the last zero-based
    // column of an Excel sheet.
    const long offset = Attr(column, "colId").as_int(-1);
    if (offset < 0 || offset > 16383) continue;
    Sheet::FilterCriterion criterion;
    // colId is relative to the filter's range: with first_column 1, a colId of 2 gives column 3.
    criterion.column = sheet.autofilter->first_column + static_cast<int>(offset);
    for (pugi::xml_node filter = Child(Child(column, "filters"), "filter"); filter;
         filter = filter.next_sibling()) {
      if (Is(filter, "filter")) criterion.values.push_back(AttrText(filter, "val"));
    }
    for (pugi::xml_node custom = Child(Child(column, "customFilters"), "customFilter"); custom;
         custom = custom.next_sibling()) {
      if (!Is(custom, "customFilter")) continue;
      criterion.conditions.push_back(
          CustomCondition(AttrText(custom, "operator"), AttrText(custom, "val")));
    }
    if (pugi::xml_node top = Child(column, "top10")) {
      // Without a "top" attribute the filter takes the largest values, so the default is true.
      criterion.top = Attr(top, "top").as_bool(true) ? "top" : "bottom";
      criterion.top_count = Attr(top, "val").as_double();
      criterion.top_percent = Attr(top, "percent").as_bool(false);
    }
    if (pugi::xml_node dynamic = Child(column, "dynamicFilter")) {
      // A dynamic filter has no operator, so it is kept under "other" with its type as the value.
      criterion.conditions.push_back({"other", AttrText(dynamic, "type")});
    }
    // Added even when no values or conditions were found, so each filterColumn with a usable colId
    // has an entry.
    sheet.filters.push_back(std::move(criterion));
  }
}

}  // namespace pingfen::office
