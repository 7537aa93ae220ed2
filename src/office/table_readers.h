// The looks of text documents' tables (borders, shading, alignments, row
// heights, column widths, style) and their drawings (pictures, text boxes,
// WordArt), read beside the body readers: each reader hands over the
// element it meets and the helpers here fill the model's records. Every
// record is paid for from the document's work budget.
#pragma once

#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "office/document.h"
#include "office/odf_styles.h"
#include "office/package.h"

namespace pingfen::office {

// The sides a Word table's borders name, in w:tblBorders' order of meaning.
enum WordSide { kWordLeft, kWordRight, kWordTop, kWordBottom, kWordInsideH, kWordInsideV };
inline constexpr int kWordSides = 6;

// Word's table styles (w:style w:type="table"): their own borders and
// alignment, walked through w:basedOn when a table names one.
class WordTableStyles {
 public:
  void Add(const std::string& id, const std::string& name, pugi::xml_node style);

  struct Look {
    std::string name;
    std::optional<BorderLine> sides[kWordSides];
    std::optional<std::string> align;
    std::optional<std::string> shading;
  };
  // The style's look over its bases (a cycle stops the walk); an unknown id
  // gives its own id as the name and nothing else.
  Look Resolve(const std::string& id) const;

 private:
  struct Own {
    std::string name, based_on;
    Look look;
  };
  std::map<std::string, Own> styles_;
};

// One w:tbl's look, collected while the body reader walks its cells.
class WordTableLook {
 public:
  WordTableLook(pugi::xml_node tbl, const WordTableStyles& styles, WorkBudget& budget);
  void Row(pugi::xml_node tr);
  // A cell at grid column `column` spanning `span` columns; `align` is its
  // first paragraph's alignment.
  void Cell(pugi::xml_node tc, int column, int span, const std::optional<std::string>& align);
  // Every cell's sides resolved against the table's edges, into `table`.
  void Finish(Table& table);

 private:
  struct RawCell {
    int column = 0, span = 1;
    std::optional<BorderLine> sides[4];  // the cell's own w:tcBorders
    CellLook look;
  };
  WorkBudget& budget_;
  WordTableStyles::Look table_;
  std::vector<std::optional<double>> grid_;
  std::vector<std::vector<RawCell>> rows_;
  std::vector<Table::RowHeight> heights_;
};

// A number attribute in points: its value over `units_per_point` (20 for
// Word's twips, 12700 for DrawingML's EMUs); nullopt when it is not one.
std::optional<double> PointsAttr(pugi::xml_node node, const char* name, double units_per_point);

// A Word line style (w:val of a border side) as the model names it.
std::string WordLineStyle(const std::string& value);

// The drawings of one w:drawing, w:pict or w:object of the body, in order;
// a VML WordArt's text (v:textpath's string, not kept in any paragraph)
// also goes to `loose_texts` for the body's frame paragraphs.
void ReadWordDrawings(pugi::xml_node node, std::vector<Drawing>& drawings,
                      std::vector<std::string>& loose_texts, WorkBudget& budget);

// ODF: one table:table's look, collected as the text reader walks it.
class OdfTableLook {
 public:
  OdfTableLook(pugi::xml_node table, const OdfStyles& styles, WorkBudget& budget);
  void Row(pugi::xml_node row);
  // A cell (or covered cell) repeated `repeat` times; `align` is its first
  // paragraph's alignment.
  void Cell(pugi::xml_node cell, int repeat, const std::optional<std::string>& align);
  void Finish(Table& table);

 private:
  const OdfStyles& styles_;
  WorkBudget& budget_;
  Table look_;
};

// A frame or shape of an ODF text (draw:frame, draw:custom-shape, ...):
// the picture, text box or fontwork it is, when it is one.
void ReadOdfDrawing(pugi::xml_node shape, const OdfStyles& styles, std::vector<Drawing>& drawings,
                    WorkBudget& budget);

}  // namespace pingfen::office
