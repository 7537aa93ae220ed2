// Spreadsheet cells' looks (document.h's CellStyle) as Excel's styles part
// and ODF's cell styles keep them.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "office/document.h"
#include "office/odf_styles.h"

namespace pingfen::office {

// Every cell format of an Excel styles part (styleSheet), in cellXfs order:
// the font, fill and border each names, its alignment.
std::vector<CellStyle> XlsxCellStyles(pugi::xml_node style_sheet);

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
