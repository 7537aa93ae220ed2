// Spreadsheet cells' looks (document.h's CellStyle) as Excel's styles part
// and ODF's cell styles keep them, and the sheet's view: frozen panes, an
// autofilter, the tab's colour.
#pragma once

#include <functional>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "office/document.h"
#include "office/odf_styles.h"
#include "office/package.h"

namespace pingfen::office {

// Every cell format of an Excel styles part (styleSheet), in cellXfs order:
// the font, fill and border each names, its alignment.
std::vector<CellStyle> XlsxCellStyles(pugi::xml_node style_sheet);

// A worksheet's frozen panes, autofilter, tab colour and conditional
// formats.
void ReadSheetView(pugi::xml_node worksheet, Sheet& sheet);

// ODF's: the filters of the spreadsheet's database ranges (from the
// content's office:spreadsheet) and, from settings.xml, each sheet's
// frozen panes and tab colour (what LibreOffice keeps as view settings).
void ReadOdsFilters(pugi::xml_node spreadsheet, Workbook& workbook);
// Conditional formats: Excel's conditionalFormatting of a worksheet,
// LibreOffice's calcext:conditional-formats of a table.
void ReadExcelConditionals(pugi::xml_node worksheet, Sheet& sheet);
// `format_of` gives the index in Workbook::conditional_formats of the
// style a rule applies (-1 for none).
void ReadOdsConditionals(pugi::xml_node table, Sheet& sheet,
                         const std::function<int(const std::string&)>& format_of);
// The looks Excel's conditional formats apply (the styles part's dxfs).
std::vector<CellStyle> XlsxDifferentialFormats(pugi::xml_node style_sheet);
// Excel's operator names ("greaterThan") as the conditional formats call
// them ("greater"; "" for another).
std::string ExcelOperator(const std::string& op);
// An ODF comparison at the start of `text` (">=", "!=", ...): its operator
// in `op` and its length, 0 when there is none.
std::size_t OdfComparison(std::string_view text, std::string* op);
Problem ReadOdsViewSettings(Package& package, Workbook& workbook);

// ODF cell styles by name, each worked out once (through its parents and
// the default cell style) into the workbook's list.
class OdfCellStyles {
 public:
  OdfCellStyles(const OdfStyles& styles, std::vector<CellStyle>& out)
      : styles_(styles), out_(out) {}
  // The index of the named style in the list (-1 for none).
  int Of(const std::string& name);

 private:
  const OdfStyles& styles_;
  std::vector<CellStyle>& out_;
  std::map<std::string, int> known_;
};

}  // namespace pingfen::office
