// --derive on tables' looks and drawings. A table is compared with the
// original's of the same number (a new one with none), a picture with the
// original's picture of the same number; text boxes and WordArt by the
// texts the original has not.
#include "office/derive_tables.h"

#include <algorithm>
#include <optional>

#include "office/derive_words.h"
#include "office/grade_common.h"
#include "office/table_words.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using Words = std::vector<std::string>;

// The cells whose looks are listed one by one per table; past it a comment.
constexpr std::size_t kMaxCellLooks = 100;
// In points, like the heights and widths it is used on: 0.6 pt is about 0.02 cm, so a row going
// from 18 to 18.5 pt counts as unchanged.
constexpr double kLengthTolerance = 0.6;

// The lines drawn on the table's edges (outside) or between its cells
// (inside), as the border-style check reads them (sides without a line
// skipped), in one style and width: (style, width); ("", 0) when there is
// no line, ("mixed", 0) when they differ.
std::pair<std::string, double> Uniform(const std::vector<TableSide>& sides, bool outside) {
  std::pair<std::string, double> found;
  bool first = true;
  for (const TableSide& side : sides) {
    if (side.outside != outside || side.line.style.empty()) continue;
    const std::pair<std::string, double> line{side.line.style, side.line.width_pt};
    if (first) {
      found = line;
      first = false;
    } else if (line.first != found.first || !NearlyEqual(line.second, found.second, 0.01)) {
      // Widths within 0.01 of the first line's still agree; one side beyond that, or of another
      // style, settles the answer for the whole group.
      return {"mixed", 0};
    }
  }
  return found;
}

// An empty list is not lined here, while NoneLined accepts it. Borders relies on both: a table
// without a counterpart passes an empty list as its earlier state, so a fully lined new table gets
// a "border" check and an unlined one gets no "border no".
bool AllLined(const std::vector<TableSide>& sides) {
  return !sides.empty() && std::all_of(sides.begin(), sides.end(),
                                       [](const TableSide& s) { return !s.line.style.empty(); });
}

bool NoneLined(const std::vector<TableSide>& sides) {
  return std::none_of(sides.begin(), sides.end(),
                      [](const TableSide& s) { return !s.line.style.empty(); });
}

// Two separate questions: whether the table as a whole gained or lost its lines, then which single
// style the outer and the inner lines have. A table lined on only some sides answers neither half
// of the first, but can still give a border-style check.
void Borders(const Table* a, const Table& b, const std::string& n, std::vector<Finding>* out) {
  const std::vector<TableSide> after = ShownTable(b).Sides();
  const std::vector<TableSide> before = a ? ShownTable(*a).Sides() : std::vector<TableSide>{};
  if (AllLined(after) && !AllLined(before)) {
    out->push_back(CheckFinding(Words{"table", n, "border"}));
  } else if (NoneLined(after) && !NoneLined(before)) {
    out->push_back(CheckFinding(Words{"table", n, "border", "no"}));
  }
  for (const bool outside : {true, false}) {
    const auto now = Uniform(after, outside);
    // Only a style shared by the whole group can be put in one check, so groups with no line,
    // mixed lines or a style read as "other" are passed over.
    if (now.first.empty() || now.first == "mixed" || now.first == "other") continue;
    if (a && Uniform(before, outside) == now) continue;
    Words words{"table", n, "border-style", now.first};
    // A width of 0 is left out, and the check then names the style alone.
    if (now.second > 0) words.push_back(Points(now.second));
    words.push_back(outside ? "outside" : "inside");
    out->push_back(CheckFinding(std::move(words)));
  }
}

void Cells(const Table* a, const Table& b, const std::string& n, std::vector<Finding>* out) {
  std::size_t listed = 0, more = 0;
  auto add = [&](Words words) {
    // The limit counts looks, not cells, as one cell can add shading and both alignments. With 130
    // changed looks, 100 become checks and the other 30 are only counted for the closing comment.
    if (++listed > kMaxCellLooks) {
      ++more;
      return;
    }
    out->push_back(CheckFinding(std::move(words)));
  };
  const ShownTable now_table(b);
  const std::optional<ShownTable> before_table =
      a ? std::optional<ShownTable>(std::in_place, *a) : std::nullopt;
  for (int r = 0; r < now_table.rows(); ++r) {
    for (int c = 0; c < now_table.columns(r); ++c) {
      if (now_table.Covered(r, c)) continue;  // a merge shows its first cell's look
      const CellLook& now = now_table.Look(r, c);
      // A position the original table does not have is compared with a default look, so new rows,
      // columns and tables list only what departs from it.
      const CellLook before =
          before_table && before_table->Has(r, c) ? before_table->Look(r, c) : CellLook{};
      const std::string rs = std::to_string(r + 1), cs = std::to_string(c + 1);
      // Only a colour put in or changed is listed; shading that was taken away gives no check.
      if (now.shading && *now.shading != "none" && now.shading != before.shading)
        add(Words{"table", n, "shading", rs, cs, *now.shading});
      // Unset and "left" count as the same, so writing out the default is no change, while going
      // from "center" back to unset is listed as "left". Vertical alignment below works alike with
      // "top".
      if (now.align.value_or("left") != before.align.value_or("left"))
        add(Words{"table", n, "cell-align", rs, cs, now.align.value_or("left")});
      if (now.valign.value_or("top") != before.valign.value_or("top"))
        add(Words{"table", n, "cell-valign", rs, cs, now.valign.value_or("top")});
    }
  }
  if (more > 0) {
    out->push_back(CommentFinding("第" + n + "个表格另有" + std::to_string(more) +
                                  "处单元格的底纹或对齐方式变了"));
  }
}

// Goes by the sizes the answer states: a row or column without one is skipped, even where the
// original had it set.
void Sizes(const Table* a, const Table& b, const std::string& n, std::vector<Finding>* out) {
  for (std::size_t r = 0; r < b.row_heights.size(); ++r) {
    const Table::RowHeight& now = b.row_heights[r];
    if (!now.points) continue;
    const Table::RowHeight before =
        a && r < a->row_heights.size() ? a->row_heights[r] : Table::RowHeight{};
    // The rule must match as well as the height: 20 pt "at least" turned into 20 pt "exactly" is a
    // change.
    if (before.points && before.at_least == now.at_least &&
        NearlyEqual(*before.points, *now.points, kLengthTolerance))
      continue;
    out->push_back(
        CheckFinding(Words{"table", n, "row-height", std::to_string(r + 1),
                           now.at_least ? "at-least" : "exactly", Centimetres(*now.points)}));
  }
  for (std::size_t c = 0; c < b.column_widths_pt.size(); ++c) {
    const auto& now = b.column_widths_pt[c];
    if (!now) continue;
    const auto before =
        a && c < a->column_widths_pt.size() ? a->column_widths_pt[c] : std::optional<double>{};
    if (before && NearlyEqual(*before, *now, kLengthTolerance)) continue;
    out->push_back(
        CheckFinding(Words{"table", n, "column-width", std::to_string(c + 1), Centimetres(*now)}));
  }
}

// The first line of a box's text with text on it.
std::string FirstLine(const std::string& text) {
  // Blank lines are stepped over, so "\n \n公告" gives "公告". An empty text runs the loop once and
  // ends in the empty string.
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = textnum::Trim(text.substr(start, end - start));
    if (!line.empty()) return line;
    start = end + 1;
  }
  return "";
}

// The pointers lead into doc.drawings, so the document must outlive them unchanged. Document order
// is kept, which makes an index here the picture's number less one.
std::vector<const Drawing*> OfType(const TextDocument& doc, Drawing::Type type) {
  std::vector<const Drawing*> found;
  for (const Drawing& d : doc.drawings) {
    if (d.type == type) found.push_back(&d);
  }
  return found;
}

// Both must have, or both lack, each dimension; this is tested first so that an unset width, read
// as 0 below, cannot match a real one.
bool SameSize(const Drawing& a, const Drawing& b) {
  return a.width_pt.has_value() == b.width_pt.has_value() &&
         a.height_pt.has_value() == b.height_pt.has_value() &&
         NearlyEqual(a.width_pt.value_or(0), b.width_pt.value_or(0), kLengthTolerance) &&
         NearlyEqual(a.height_pt.value_or(0), b.height_pt.value_or(0), kLengthTolerance);
}

}  // namespace

void DeriveTableLooks(const TextDocument& original, const TextDocument& answer,
                      std::vector<Finding>* out) {
  for (std::size_t t = 0; t < answer.tables.size(); ++t) {
    const Table& b = answer.tables[t];
    // Null marks a table past the original's last one, and the helpers then compare with nothing
    // or with defaults.
    const Table* a = t < original.tables.size() ? &original.tables[t] : nullptr;
    const std::string n = std::to_string(t + 1);
    out->push_back(HeadingFinding("第" + n + "个表格的格式"));
    Borders(a, b, n, out);
    Cells(a, b, n, out);
    Sizes(a, b, n, out);
    const std::string align = b.align.value_or("left");
    if (align != (a ? a->align.value_or("left") : "left"))
      out->push_back(CheckFinding(Words{"table", n, "align", align}));
    // The styles are compared by key, but the check carries the answer's style as it is written
    // there. A style that was removed is not reported.
    if (!b.style.empty() && (!a || TableStyleKey(a->style) != TableStyleKey(b.style)))
      out->push_back(CheckFinding(Words{"table", n, "style", b.style}));
  }
}

void DeriveDrawings(const TextDocument& original, const TextDocument& answer,
                    std::vector<Finding>* out) {
  const auto before = OfType(original, Drawing::Type::kPicture);
  const auto after = OfType(answer, Drawing::Type::kPicture);
  for (std::size_t i = 0; i < after.size(); ++i) {
    const Drawing& b = *after[i];
    const Drawing* a = i < before.size() ? before[i] : nullptr;
    const std::string n = std::to_string(i + 1);
    // A picture put in is checked by its count; its wrap when it is not
    // the inline one every picture starts with, and its size (whatever the
    // file had) only as a hint.
    if (!b.wrap.empty() && (a ? a->wrap != b.wrap : b.wrap != "inline"))
      out->push_back(CheckFinding(Words{"picture", n, "wrap", b.wrap}, "图片"));
    // Both dimensions are needed for the words below. A picture with a counterpart is dropped here
    // when its size stayed within the tolerance.
    if (!b.width_pt || !b.height_pt || (a && SameSize(*a, b))) continue;
    const Words size{"picture", n, "size", Centimetres(*b.width_pt), Centimetres(*b.height_pt)};
    if (a) {
      out->push_back(CheckFinding(size, "图片"));
    } else {
      // size[3] and size[4] are the width and height already turned into centimetres, so the hint
      // shows the same figures a check would.
      out->push_back(CommentFinding("第" + n + "张图片的大小是" + size[3] + "×" + size[4] +
                                        "，要检查时写：picture " + n + " size " + size[3] + " " +
                                        size[4],
                                    "图片"));
    }
  }
  for (const auto& [type, keyword] : {std::pair{Drawing::Type::kTextBox, "textbox"},
                                      std::pair{Drawing::Type::kWordArt, "wordart"}}) {
    const auto had = OfType(original, type);
    const auto now = OfType(answer, type);
    for (const Drawing* d : now) {
      const std::string line = FirstLine(d->text);
      // Only the first line with text is looked for, anywhere in the original's boxes of the same
      // type, so a box that moved or changed further down is still an old one. An empty line is
      // found in any text: a box without text is new only when the original had none of its type,
      // and is then written as the bare keyword.
      const bool old = std::any_of(had.begin(), had.end(), [&](const Drawing* o) {
        return o->text.find(line) != std::string::npos;
      });
      if (old) continue;
      out->push_back(line.empty() && now.size() > had.size()
                         ? CheckFinding(Words{keyword}, "文本框和艺术字")
                         : CheckFinding(Words{keyword, line}, "文本框和艺术字"));
    }
  }
}

}  // namespace pingfen::office
