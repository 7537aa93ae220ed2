#include "office/cell_styles.h"

#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// An ARGB or RGB colour attribute ("FFFF0000"); theme and indexed colours
// stay unset.
std::optional<std::string> ExcelColor(pugi::xml_node color) {
  std::string rgb = AttrText(color, "rgb");
  if (rgb.size() == 8) rgb = rgb.substr(2);
  return ColorHex(rgb);
}

std::optional<bool> ExcelToggle(pugi::xml_node node) {
  if (!node) return std::nullopt;
  const std::string value = AttrText(node, "val");
  return !(value == "0" || value == "false" || value == "none");
}

template <typename Read>
auto Items(pugi::xml_node list, const char* name, Read read) {
  std::vector<decltype(read(list))> items;
  for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling()) {
    if (Is(node, name)) items.push_back(read(node));
  }
  return items;
}

std::string Horizontal(const std::string& value) {
  if (value == "start" || value == "left") return "left";
  if (value == "end" || value == "right") return "right";
  if (value == "center" || value == "centerContinuous") return "center";
  if (value == "justify" || value == "distributed") return "justify";
  return value;
}

std::string Vertical(const std::string& value) {
  if (value == "middle" || value == "center") return "center";
  return value;  // top, bottom
}

}  // namespace

std::vector<CellStyle> XlsxCellStyles(pugi::xml_node root) {
  const auto fonts = Items(Child(root, "fonts"), "font", [](pugi::xml_node font) {
    RunFormat f;
    f.bold = ExcelToggle(Child(font, "b"));
    f.italic = ExcelToggle(Child(font, "i"));
    f.underline = ExcelToggle(Child(font, "u"));
    if (auto size = Number(AttrText(Child(font, "sz"), "val"))) f.size_pt = size;
    if (pugi::xml_node color = Child(font, "color")) f.color = ExcelColor(color);
    if (auto name = OptionalAttr(Child(font, "name"), "val")) f.fonts[0] = name;
    return f;
  });
  const auto fills = Items(Child(root, "fills"), "fill", [](pugi::xml_node fill) {
    pugi::xml_node pattern = Child(fill, "patternFill");
    std::optional<std::string> color;
    if (AttrText(pattern, "patternType") == "solid") color = ExcelColor(Child(pattern, "fgColor"));
    return color;
  });
  const auto borders = Items(Child(root, "borders"), "border", [](pugi::xml_node border) {
    std::vector<bool> sides;
    for (const char* side : {"left", "right", "top", "bottom"}) {
      pugi::xml_node node = Child(border, side);
      if (!node) node = Child(border, std::string(side) == "left" ? "start" : "end");
      const std::string style = AttrText(node, "style");
      sides.push_back(!style.empty() && style != "none");
    }
    return sides;
  });
  std::vector<CellStyle> styles;
  for (pugi::xml_node xf = Child(Child(root, "cellXfs"), "xf"); xf; xf = xf.next_sibling()) {
    if (!Is(xf, "xf")) continue;
    CellStyle style;
    const std::size_t font = Attr(xf, "fontId").as_uint(), fill = Attr(xf, "fillId").as_uint(),
                      border = Attr(xf, "borderId").as_uint();
    if (font < fonts.size()) style.font = fonts[font];
    if (fill < fills.size()) style.fill = fills[fill];
    if (border < borders.size()) {
      for (int side = 0; side < 4; ++side) style.borders[side] = borders[border][side];
    }
    if (pugi::xml_node alignment = Child(xf, "alignment")) {
      if (auto h = OptionalAttr(alignment, "horizontal")) style.align = Horizontal(*h);
      if (auto v = OptionalAttr(alignment, "vertical")) style.valign = Vertical(*v);
      const std::string wrap = AttrText(alignment, "wrapText");
      style.wrap = wrap == "1" || wrap == "true";
    }
    styles.push_back(style);
  }
  return styles;
}

int OdfCellStyles::Of(const std::string& name) {
  if (name.empty()) return -1;
  if (auto it = known_.find(name); it != known_.end()) return it->second;
  CellStyle style;
  const std::vector<pugi::xml_node> chain = styles_.Chain("table-cell", name);
  if (chain.empty()) return known_[name] = -1;
  for (pugi::xml_node node : chain) {
    Overlay(style.font, styles_.OwnTextProperties(node));
    if (pugi::xml_node cell = Child(node, "table-cell-properties")) {
      const std::string background = AttrText(cell, "background-color");
      if (!background.empty()) style.fill = ColorHex(background);
      const std::string vertical = AttrText(cell, "vertical-align");
      if (!vertical.empty() && vertical != "automatic") style.valign = Vertical(vertical);
      const std::string wrap = AttrText(cell, "wrap-option");
      if (!wrap.empty()) style.wrap = wrap == "wrap";
      const std::string all = AttrText(cell, "border");
      const char* sides[] = {"border-left", "border-right", "border-top", "border-bottom"};
      for (int side = 0; side < 4; ++side) {
        std::string line = AttrText(cell, sides[side]);
        if (line.empty()) line = all;
        // "0.06pt solid #000000" draws a line; "none" and a zero width do not.
        if (!line.empty()) {
          style.borders[side] =
              line != "none" && line != "hidden" &&
              !(line[0] >= '0' && line[0] <= '9' && textnum::LeadingNumber(line) == 0);
        }
      }
    }
    if (pugi::xml_node paragraph = Child(node, "paragraph-properties")) {
      const std::string align = AttrText(paragraph, "text-align");
      if (!align.empty()) style.align = Horizontal(align);
    }
  }
  out_.push_back(style);
  return known_[name] = static_cast<int>(out_.size() - 1);
}

}  // namespace pingfen::office
