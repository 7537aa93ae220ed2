// ODF styles of one document (styles.xml and content.xml together): text
// and paragraph formats through the parent chain and the family's default
// style, number formats as format codes, column widths, page layouts.
#pragma once

#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "office/document.h"
#include "office/package.h"

namespace pingfen::office {

// style:columns of a page layout's or a section's properties: the count
// (the most wins) and the line between.
void ReadOdfColumns(pugi::xml_node properties, PageSetup& page);

// Whether `node` is a frame's replacement: a draw:frame holds its content
// first and then, for readers that cannot show it, a picture of it (a table
// or chart's preview image), which is not a picture of the document.
bool IsFrameReplacement(pugi::xml_node node);

class OdfStyles {
 public:
  // Adds the styles of one part's root (office:document-styles or
  // office:document-content); `automatic` parts hide nothing from users.
  void Load(pugi::xml_node root);
  // Loads styles.xml (when the package has one, into `styles_part` when
  // given, else kept here as long as the styles are) and then the content's
  // own styles; kNone, or why styles.xml could not be read.
  Problem LoadDocument(Package& package, const pugi::xml_document& content,
                       pugi::xml_document* styles_part = nullptr);

  // The effective formats of a style of `family` ("paragraph", "text").
  RunFormat Run(const std::string& family, const std::string& name) const;
  ParagraphFormat Paragraph(const std::string& name) const;
  // The name users see for a paragraph style: an automatic style shows its
  // parent's.
  std::string DisplayName(const std::string& family, const std::string& name) const;
  // The format code of a cell style's data style ("General" when none).
  std::string CellFormat(const std::string& cell_style) const;
  // A column style's width in points.
  std::optional<double> ColumnWidth(const std::string& name) const;
  // A row style's height in points (none when it is the optimal height).
  std::optional<double> RowHeight(const std::string& name) const;
  // The drawing-page style's transition effect ("" for none).
  std::string PageTransition(const std::string& name) const;
  // A drawing page's own background: "RRGGBB", picture, gradient, pattern
  // or "" (the master's).
  std::string PageBackground(const std::string& name) const;
  // How long a page with an automatic transition shows (its duration).
  std::optional<double> PageAdvanceSeconds(const std::string& name) const;
  // The page of the first master page (or of the named one).
  PageSetup Page() const;
  // The objects of a presentation page layout's placeholders (LibreOffice's
  // "AL1T0": title, subtitle); none when styles.xml has no such layout.
  std::optional<std::vector<std::string>> PresentationLayout(const std::string& name) const;
  // A style of `family` and its parents, the family's default style first
  // and the style itself last.
  std::vector<pugi::xml_node> Chain(const std::string& family, const std::string& name) const;
  // The text properties of one style node (not its parents).
  RunFormat OwnTextProperties(pugi::xml_node style) const { return TextProperties(style); }

 private:
  struct Style {
    std::string parent, display, data_style;
    bool automatic = false;
    pugi::xml_node node;
  };
  const Style* Find(const std::string& family, const std::string& name) const;
  RunFormat TextProperties(pugi::xml_node style) const;

  std::map<std::string, Style> styles_;             // family + "/" + name
  std::map<std::string, pugi::xml_node> defaults_;  // family -> default style
  std::map<std::string, std::string> fonts_;        // font face -> family
  std::map<std::string, std::string> data_styles_;  // name -> format code
  // styles.xml when the caller keeps no copy: the nodes above point into it.
  pugi::xml_document own_styles_;
  std::map<std::string, pugi::xml_node> page_layouts_;
  std::map<std::string, pugi::xml_node> presentation_layouts_;
  std::string first_master_layout_;
};

}  // namespace pingfen::office
