/*
 * Turns the style definitions of an ODF package into lookups by style name that give effective
 * formats, sizes and page settings. Loading reads styles.xml first and the content part second,
 * filling maps that the queries then search, so a query made before loading finds no styles. Text
 * and paragraph formats are built by walking a chain of nodes from the family's default to the
 * named style, letting nearer definitions override. The maps hold pugixml node handles and not
 * copies, so the parsed documents must stay alive as long as the queries are used.
 */
#include "office/odf_styles.h"

#include <algorithm>
#include <set>
#include <vector>

#include "office/decoration.h"
#include "office/slide_layout.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// "Heading_20_1" -> "Heading 1": ODF escapes characters of style names as
// _XX_ (hexadecimal).
std::string DecodeName(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // The test on i + 3 keeps the look-ahead inside the string. An underscore that opens no such
    // group is copied as it stands.
    if (name[i] == '_' && i + 3 < name.size() && name[i + 3] == '_' &&
        std::isxdigit(static_cast<unsigned char>(name[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(name[i + 2]))) {
      // In "Heading_20_1" the group starts at index 7; hexadecimal 20 is 32, a space. Adding 3 and
      // the loop's own step moves on to index 11, the "1". Both digits were checked, so stoi
      // cannot throw.
      out += static_cast<char>(std::stoi(name.substr(i + 1, 2), nullptr, 16));
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

// Appends a piece of format code for each child it knows, in document order, and passes over the
// others. A long year, the text "-", a long month, "-" and a long day give "yyyy-mm-dd". A style
// that yields nothing becomes "General".
std::string FormatCode(pugi::xml_node style) {
  const std::string kind = LocalName(style.name());
  if (kind == "text-style") return "@";
  std::string code;
  for (pugi::xml_node part = style.first_child(); part; part = part.next_sibling()) {
    if (Is(part, "number") || Is(part, "scientific-number")) {
      const int decimals = Attr(part, "decimal-places").as_int(0);
      const int integers = std::max(1, Attr(part, "min-integer-digits").as_int(1));
      std::string number = Attr(part, "grouping").as_bool() ? "#,##" : "";
      // At least one zero is written, and the caps of 20 here and 30 below keep a huge count in
      // the file from making a huge string.
      number += std::string(static_cast<std::size_t>(std::min(integers, 20)), '0');
      // Under grouping, several required digits shrink to one: three would give "#,##000" and
      // become "#,##0". This has to come before the decimals are added, or they would be cut off;
      // two decimals then give "#,##0.00".
      if (Attr(part, "grouping").as_bool() && number.size() > 4) number = "#,##0";
      if (decimals > 0)
        number += "." + std::string(static_cast<std::size_t>(std::min(decimals, 30)), '0');
      if (Is(part, "scientific-number")) number += "E+00";
      code += number;
    } else if (Is(part, "text")) {
      code += part.text().get();
    } else if (Is(part, "currency-symbol")) {
      code += part.text().get();
    } else if (Is(part, "year")) {
      code += AttrText(part, "style") == "long" ? "yyyy" : "yy";
    } else if (Is(part, "month")) {
      const bool textual = Attr(part, "textual").as_bool();
      const bool longer = AttrText(part, "style") == "long";
      code += textual ? (longer ? "mmmm" : "mmm") : (longer ? "mm" : "m");
    } else if (Is(part, "day")) {
      code += AttrText(part, "style") == "long" ? "dd" : "d";
    } else if (Is(part, "hours")) {
      code += AttrText(part, "style") == "long" ? "hh" : "h";
    } else if (Is(part, "minutes")) {
      // As in spreadsheet format codes, minutes share the letter m with months, and the hours or
      // seconds beside them tell which is meant.
      code += AttrText(part, "style") == "long" ? "mm" : "m";
    } else if (Is(part, "seconds")) {
      code += AttrText(part, "style") == "long" ? "ss" : "s";
    }
  }
  return code.empty() ? "General" : code;
}

// An unset result means that the style says nothing about weight, which differs from false for
// "normal". Numeric weights count as bold from 600 up, so 700 is bold and 500 is not.
std::optional<bool> Weight(const std::string& value) {
  if (value.empty()) return std::nullopt;
  if (value == "bold") return true;
  if (value == "normal") return false;
  if (auto number = Number(value)) return *number >= 600;
  return std::nullopt;
}

}  // namespace

Problem OdfStyles::LoadDocument(Package& package, const pugi::xml_document& content,
                                pugi::xml_document* styles_part) {
  // The styles keep nodes of the part: it lives as long as they do.
  pugi::xml_document& styles_doc = styles_part ? *styles_part : own_styles_;
  Problem problem = Problem::kNone;
  // A package without styles.xml is accepted and the content's styles are loaded alone. Another
  // problem ends loading before the content is read.
  if (package.ReadXml("styles.xml", styles_doc, &problem)) {
    Load(styles_doc.document_element());
  } else if (problem != Problem::kNoPart) {
    return problem;
  }
  // Must come second: a content style with the same family and name as one from styles.xml, such
  // as an automatic P1 in both, replaces it in the map.
  Load(content.document_element());
  return Problem::kNone;
}

void OdfStyles::Load(pugi::xml_node root) {
  for (pugi::xml_node section = root.first_child(); section; section = section.next_sibling()) {
    const bool automatic = Is(section, "automatic-styles");
    if (Is(section, "font-face-decls")) {
      for (pugi::xml_node face = section.first_child(); face; face = face.next_sibling()) {
        std::string family = AttrText(face, "font-family");
        // Family names with spaces are often quoted, as in 'Times New Roman'. The length test
        // keeps size() - 2 from wrapping below zero.
        if (family.size() >= 2 && (family[0] == '\'' || family[0] == '"')) {
          family = family.substr(1, family.size() - 2);
        }
        fonts_[AttrText(face, "name")] = family;
      }
    }
    if (Is(section, "master-styles")) {
      for (pugi::xml_node master = section.first_child(); master; master = master.next_sibling()) {
        // The first layout name found is kept, also over later calls of Load, so a master page in
        // styles.xml comes before one in the content.
        if (Is(master, "master-page") && first_master_layout_.empty()) {
          first_master_layout_ = AttrText(master, "page-layout-name");
        }
      }
    }
    if (!automatic && !Is(section, "styles")) continue;
    for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
      if (Is(node, "default-style")) {
        defaults_[AttrText(node, "family")] = node;
      } else if (Is(node, "style")) {
        Style style;
        style.parent = AttrText(node, "parent-style-name");
        style.display = AttrText(node, "display-name");
        // Styles without a display name fall back on the decoded internal name.
        if (style.display.empty()) style.display = DecodeName(AttrText(node, "name"));
        style.data_style = AttrText(node, "data-style-name");
        style.automatic = automatic;
        style.node = node;
        // The family is part of the key because two families may use the same name: "paragraph/P1"
        // and "text/P1" are separate entries.
        styles_[AttrText(node, "family") + "/" + AttrText(node, "name")] = style;
      } else if (Is(node, "page-layout")) {
        page_layouts_[AttrText(node, "name")] = node;
      } else if (std::string(LocalName(node.name())).ends_with("-style")) {
        // Reached by number, date and similar styles. The branch for "default-style" has to stay
        // ahead of this one, because that name also ends in "-style".
        data_styles_[AttrText(node, "name")] = FormatCode(node);
      }
    }
  }
}

const OdfStyles::Style* OdfStyles::Find(const std::string& family, const std::string& name) const {
  // The returned pointer stays valid while more styles are added, since std::map does not move its
  // entries.
  auto it = styles_.find(family + "/" + name);
  return it == styles_.end() ? nullptr : &it->second;
}

// Reads the properties written on this one node. A field stays unset when its attribute is absent,
// so that Run can tell "not stated" from a stated "none" or "normal".
RunFormat OdfStyles::TextProperties(pugi::xml_node style) const {
  RunFormat format;
  pugi::xml_node props = Child(style, "text-properties");
  if (!props) return format;
  // The western value wins, and the Asian one counts only when the western is empty.
  auto either = [&](const char* western, const char* asian) {
    std::string value = AttrText(props, western);
    return value.empty() ? AttrText(props, asian) : value;
  };
  format.bold = Weight(either("font-weight", "font-weight-asian"));
  const std::string posture = either("font-style", "font-style-asian");
  if (!posture.empty()) format.italic = posture == "italic" || posture == "oblique";
  const std::string underline = AttrText(props, "text-underline-style");
  if (!underline.empty()) format.underline = underline != "none";
  if (!underline.empty()) {
    format.underline_style = OdfUnderlineStyle(underline, AttrText(props, "text-underline-type"),
                                               AttrText(props, "text-underline-width"));
  }
  const std::string strike = AttrText(props, "text-line-through-style");
  if (!strike.empty()) format.strikethrough = strike != "none";
  const std::string position = AttrText(props, "text-position");
  if (!position.empty()) format.vertical = OdfTextPosition(position);
  const std::string background = AttrText(props, "background-color");
  // A background that is stated but is no readable colour becomes "none", while an absent one
  // leaves the field unset.
  if (!background.empty()) format.highlight = ColorHex(background).value_or("none");
  if (auto color = ColorHex(AttrText(props, "color"))) format.color = color;
  if (auto size = LengthPoints(either("font-size", "font-size-asian"))) format.size_pt = size;
  // Each script's font: the font face declared by name, else the family
  // written out (fo:font-family and its -asian / -complex twins).
  auto font = [&](const char* name, const char* family) -> std::optional<std::string> {
    // A declared face is replaced by its family from fonts_, and an undeclared one stands for
    // itself. The written-out family is used only when no face is named.
    const std::string face = AttrText(props, name);
    if (!face.empty()) {
      auto it = fonts_.find(face);
      return it == fonts_.end() ? face : it->second;
    }
    std::string written = AttrText(props, family);
    if (written.size() >= 2 && (written[0] == '\'' || written[0] == '"')) {
      written = written.substr(1, written.size() - 2);
    }
    if (written.empty()) return std::nullopt;
    return written;
  };
  // ODF has one western font, so it fills both the Latin and the high-ANSI slot.
  const auto western = font("font-name", "font-family");
  format.fonts[static_cast<int>(Script::kLatin)] = western;
  format.fonts[static_cast<int>(Script::kHighAnsi)] = western;
  format.fonts[static_cast<int>(Script::kEastAsian)] = font("font-name-asian", "font-family-asian");
  format.fonts[static_cast<int>(Script::kComplex)] =
      font("font-name-complex", "font-family-complex");
  return format;
}

RunFormat OdfStyles::Run(const std::string& family, const std::string& name) const {
  RunFormat format;
  // Chain puts the family's default first and the named style last, so the nearest definition is
  // applied last.
  for (pugi::xml_node node : Chain(family, name)) Overlay(format, TextProperties(node));
  return format;
}

// Works along the chain like Run but writes into one format directly: an attribute that a node
// lacks leaves the value set by an earlier node.
ParagraphFormat OdfStyles::Paragraph(const std::string& name) const {
  ParagraphFormat format;
  for (pugi::xml_node node : Chain("paragraph", name)) {
    pugi::xml_node props = Child(node, "paragraph-properties");
    if (!props) continue;
    const std::string align = AttrText(props, "text-align");
    if (align == "start" || align == "left") format.align = "left";
    if (align == "center") format.align = "center";
    if (align == "end" || align == "right") format.align = "right";
    if (align == "justify") format.align = "justify";
    if (auto v = LengthPoints(AttrText(props, "margin-left"))) format.indent_left_pt = v;
    if (auto v = LengthPoints(AttrText(props, "margin-right"))) format.indent_right_pt = v;
    if (auto v = LengthPoints(AttrText(props, "text-indent"))) {
      format.first_line_pt = v;
      // An indent in points replaces one counted in characters, so the two never stand side by
      // side.
      format.first_line_chars.reset();
    }
    if (auto v = LengthPoints(AttrText(props, "margin-top"))) format.before_pt = v;
    if (auto v = LengthPoints(AttrText(props, "margin-bottom"))) format.after_pt = v;
    const std::string height = AttrText(props, "line-height");
    if (height.ends_with("%")) {
      // "150%" gives 1.5. Setting the multiple clears the fixed height and the reverse, so a
      // child's percentage does not keep its parent's points.
      format.line_multiple = textnum::LeadingNumber(height) / 100;
      format.line_pt.reset();
    } else if (auto v = LengthPoints(height)) {
      format.line_pt = v;
      format.line_multiple.reset();
    } else if (height == "normal") {
      format.line_multiple = 1;
      format.line_pt.reset();
    }
    const std::string border = AttrText(props, "border");
    if (!border.empty()) format.border = border != "none";
    const std::string background = AttrText(props, "background-color");
    if (!background.empty()) format.shading = ColorHex(background).value_or("none");
    // Read after line-height, so it wins when one style has both. Otherwise a stated line-height
    // ends an inherited minimum: a parent with at least 20pt and a child with 150% give the
    // multiple 1.5 and no minimum. With neither attribute the inherited values remain.
    if (auto v = LengthPoints(AttrText(props, "line-height-at-least"))) {
      format.line_pt = v;
      format.line_multiple.reset();
      format.line_at_least = true;
    } else if (!height.empty()) {
      format.line_at_least = false;
    }
  }
  return format;
}

// Climbs from automatic styles to the first one that is not: P1 with the parent Heading_20_1 shows
// "Heading 1". A name with no definition is decoded and returned. The result is empty when the
// parents run out or repeat.
std::string OdfStyles::DisplayName(const std::string& family, const std::string& name) const {
  std::set<std::string> seen;
  for (std::string at = name; !at.empty() && seen.insert(at).second;) {
    const Style* style = Find(family, at);
    if (!style) return DecodeName(at);
    if (!style->automatic) return style->display;
    at = style->parent;
  }
  return "";
}

// Takes the nearest data style on the way up through the parents. If that one has no known format
// code, the answer is "General" and the search goes no higher.
std::string OdfStyles::CellFormat(const std::string& cell_style) const {
  std::set<std::string> seen;
  for (std::string at = cell_style; !at.empty() && seen.insert(at).second;) {
    const Style* style = Find("table-cell", at);
    if (!style) break;
    if (!style->data_style.empty()) {
      auto it = data_styles_.find(style->data_style);
      return it == data_styles_.end() ? "General" : it->second;
    }
    at = style->parent;
  }
  return "General";
}

void ReadOdfColumns(pugi::xml_node properties, PageSetup& page) {
  pugi::xml_node columns = Child(properties, "columns");
  // A missing count reads as 1, and the clamp holds odd values between 1 and 45.
  const int count = std::clamp(Attr(columns, "column-count").as_int(1), 1, 45);
  // Calls may follow one another on the same page: counts of 1, 2 and 1 leave 2. The line below is
  // likewise only switched on, and only by a setting with more than one column.
  if (count > page.columns) page.columns = count;
  const std::string line = AttrText(Child(columns, "column-sep"), "style");
  if (count > 1 && !line.empty() && line != "none") page.column_line = true;
}

std::vector<pugi::xml_node> OdfStyles::Chain(const std::string& family,
                                             const std::string& name) const {
  std::vector<pugi::xml_node> chain;
  std::set<std::string> seen;
  // Inserting into `seen` fails for a name already visited, which ends the walk when styles name
  // each other as parents.
  for (std::string at = name; !at.empty() && seen.insert(at).second;) {
    const Style* style = Find(family, at);
    if (!style) break;
    chain.push_back(style->node);
    at = style->parent;
  }
  // Added even when the named style is unknown, so such text still gets the family's defaults.
  // Being pushed last, the default comes first after the reversal.
  if (auto it = defaults_.find(family); it != defaults_.end()) chain.push_back(it->second);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Looks at the named style alone, not its parents. An unknown style gives no width.
std::optional<double> OdfStyles::ColumnWidth(const std::string& name) const {
  const Style* style = Find("table-column", name);
  if (!style) return std::nullopt;
  return LengthPoints(AttrText(Child(style->node, "table-column-properties"), "column-width"));
}

std::optional<double> OdfStyles::RowHeight(const std::string& name) const {
  const Style* style = Find("table-row", name);
  if (!style) return std::nullopt;
  pugi::xml_node props = Child(style->node, "table-row-properties");
  // The optimal height overrides a row-height written beside it, which is then not reported.
  if (AttrText(props, "use-optimal-row-height") == "true") return std::nullopt;
  return LengthPoints(AttrText(props, "row-height"));
}

std::string OdfStyles::PageTransition(const std::string& name) const {
  const Style* style = Find("drawing-page", name);
  if (!style) return "";
  pugi::xml_node props = Child(style->node, "drawing-page-properties");
  // The transition-style attribute is consulted only when there is no type.
  std::string effect = AttrText(props, "type");  // smil:type
  if (effect.empty()) effect = AttrText(props, "transition-style");
  return effect.empty() ? "" : CanonicalTransition(effect);
}

std::string OdfStyles::PageBackground(const std::string& name) const {
  const Style* style = Find("drawing-page", name);
  if (!style) return "";
  pugi::xml_node props = Child(style->node, "drawing-page-properties");
  const std::string fill = AttrText(props, "fill");
  // A solid fill whose colour cannot be read gives the same empty result as no fill.
  if (fill == "solid") return ColorHex(AttrText(props, "fill-color")).value_or("");
  if (fill == "bitmap") return "picture";
  if (fill == "gradient") return "gradient";
  if (fill == "hatch") return "pattern";
  return "";
}

std::optional<double> OdfStyles::PageAdvanceSeconds(const std::string& name) const {
  const Style* style = Find("drawing-page", name);
  if (!style) return std::nullopt;
  pugi::xml_node props = Child(style->node, "drawing-page-properties");
  // A duration written for a page that does not advance automatically is ignored.
  if (AttrText(props, "transition-type") != "automatic") return std::nullopt;
  return IsoDurationSeconds(AttrText(props, "duration"));
}

PageSetup OdfStyles::Page() const {
  PageSetup page;
  auto it = page_layouts_.find(first_master_layout_);
  // Without a matching layout the page is returned with its initial values.
  if (it == page_layouts_.end()) return page;
  pugi::xml_node props = Child(it->second, "page-layout-properties");
  page.width_pt = LengthPoints(AttrText(props, "page-width"));
  page.height_pt = LengthPoints(AttrText(props, "page-height"));
  page.top_pt = LengthPoints(AttrText(props, "margin-top"));
  page.bottom_pt = LengthPoints(AttrText(props, "margin-bottom"));
  page.left_pt = LengthPoints(AttrText(props, "margin-left"));
  page.right_pt = LengthPoints(AttrText(props, "margin-right"));
  ReadOdfColumns(props, page);
  const std::string orientation = AttrText(props, "print-orientation");
  // A stated orientation wins over the measurements. Without one, 842 by 595 points is landscape
  // and a square page is not; if a side is missing, the field keeps its initial value.
  if (!orientation.empty()) {
    page.landscape = orientation == "landscape";
  } else if (page.width_pt && page.height_pt) {
    page.landscape = *page.width_pt > *page.height_pt;
  }
  return page;
}

}  // namespace pingfen::office
