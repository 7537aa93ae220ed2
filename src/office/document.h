// What the checks look at, read from either OOXML or ODF: one model per kind
// of document. Lengths are in points; a value the file leaves unset (and no
// style or default sets) stays empty.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pingfen::office {

enum class Kind { kUnknown, kText, kSpreadsheet, kPresentation };

// The writing systems a run names a font for: Word's w:ascii / w:hAnsi /
// w:eastAsia / w:cs and ODF's style:font-name / -asian / -complex. Each
// character is shown in the font of its own script.
enum class Script { kLatin, kHighAnsi, kEastAsian, kComplex };
inline constexpr int kScripts = 4;

struct RunFormat {
  std::optional<std::string> fonts[kScripts];  // by Script; each slot resolved on its own
  bool east_asian_hint = false;                // Word's w:hint="eastAsia"
  std::optional<double> size_pt;
  std::optional<bool> bold, italic, underline;
  std::optional<std::string> color;  // "RRGGBB", upper case
  // The decorations exams ask for: the underline's style (single, double,
  // wavy, dotted, dashed, dash-dot, thick; "none" without one), a
  // strikethrough (single or double), superscript / subscript / baseline,
  // the highlight or character shading colour ("RRGGBB"; "none").
  std::optional<std::string> underline_style;
  std::optional<bool> strikethrough;
  std::optional<std::string> vertical;
  std::optional<std::string> highlight;
  // Character spacing (字符间距): points added after each character,
  // negative when condensed; the characters' width scale (缩放) in percent;
  // the emphasis mark (着重号): dot, comma, circle, accent or disc ("none"
  // without one).
  std::optional<double> spacing_pt;
  std::optional<double> scale_percent;
  std::optional<std::string> emphasis;
  bool operator==(const RunFormat&) const = default;
};

// `top` over `base`: what `top` sets wins, each font slot on its own.
void Overlay(RunFormat& base, const RunFormat& top);

struct ParagraphFormat {
  std::optional<std::string> align;  // left, center, right, justify
  std::optional<double> indent_left_pt, indent_right_pt;
  std::optional<double> first_line_pt;     // negative: hanging
  std::optional<double> first_line_chars;  // when the file states characters
  std::optional<double> line_multiple;     // 1.5 = one and a half lines
  std::optional<double> line_pt;           // exact or at-least spacing
  bool line_at_least = false;          // line_pt is a minimum (最小值), not exact (固定值)
  std::optional<bool> border;          // a line on every side (边框)
  std::optional<std::string> shading;  // "RRGGBB" (底纹), "none"
  std::optional<double> before_pt, after_pt;
};

// A run's format is a record it shares with every run formatted alike (a
// body has thousands of runs and a few formats); `format` reads it.
struct Run {
  Run(std::string run_text, std::shared_ptr<const RunFormat> shared)
      : text(std::move(run_text)), format(*shared), record(std::move(shared)) {}
  // A record of its own, for readers of few runs (slides' shapes).
  Run(std::string run_text, const RunFormat& own)
      : Run(std::move(run_text), std::make_shared<const RunFormat>(own)) {}
  std::string text;
  const RunFormat& format;
  std::shared_ptr<const RunFormat> record;  // keeps `format`, for copies of the run too
};

// A paragraph's drop cap (首字下沉): Word's w:framePr w:dropCap (the letters'
// own framed paragraph, joined to the paragraph they start), ODF's
// style:drop-cap.
struct DropCap {
  bool in_margin = false;             // 悬挂 (Word's "margin"), else 下沉 in the text
  int lines = 0;                      // the lines it drops (0: unstated)
  std::optional<double> distance_pt;  // from the text (距正文)
  std::string font;                   // the first dropped letter's font ("" = unknown)
};

struct Paragraph {
  std::vector<Run> runs;
  std::string text;
  std::string style;  // the style's display name ("" = none)
  ParagraphFormat format;
  double font_size_pt = 0;  // the paragraph's own text size, for "ch" lengths
  bool in_table = false;
  // A text box, shape or frame: its text is found by text checks, but it is
  // not one of the numbered paragraphs of the body.
  bool in_frame = false;
  std::optional<DropCap> drop_cap;
};

struct CellRange {
  int first_row = 0, first_column = 0, last_row = 0, last_column = 0;  // 0-based
  bool operator==(const CellRange&) const = default;
};

// One side of a table cell: the line's style (single, double, dotted,
// dashed, wavy, thick, other; "" = no line) and width in points (0 when the
// file gives none).
struct BorderLine {
  std::string style;
  double width_pt = 0;
  bool operator==(const BorderLine&) const = default;
};

// A table cell's look as shown: the lines on its sides (the cell's own,
// else the table's, else its style's), shading, the horizontal alignment of
// its first paragraph and its vertical alignment; unset when nothing sets it.
struct CellLook {
  BorderLine borders[4];               // left, right, top, bottom
  std::optional<std::string> shading;  // "RRGGBB"
  std::optional<std::string> align;    // left, center, right, justify
  std::optional<std::string> valign;   // top, center, bottom
  bool operator==(const CellLook&) const = default;
};

struct Table {
  std::vector<std::vector<std::string>> rows;  // cell texts
  int columns = 0;
  std::vector<CellRange> merged;  // merged cells, by grid row and column
  // The looks of the cells, as `rows` holds their texts (a cell spanning
  // columns repeats its look on each).
  std::vector<std::vector<CellLook>> looks;
  // Each row's height as set (none: as its text needs) and whether it is a
  // minimum (最小值) rather than exact (固定值).
  struct RowHeight {
    std::optional<double> points;
    bool at_least = true;
    bool operator==(const RowHeight&) const = default;
  };
  std::vector<RowHeight> row_heights;
  std::vector<std::optional<double>> column_widths_pt;  // by grid column
  std::optional<std::string> align;                     // on the page: left, center, right
  std::string style;                                    // the table style's name ("" = none)
};

// A picture, text box or WordArt of the body, in document order: its size,
// how text wraps around it, and the text a box or WordArt holds.
struct Drawing {
  enum class Type { kPicture, kTextBox, kWordArt };
  Type type = Type::kPicture;
  std::optional<double> width_pt, height_pt;
  // inline (嵌入型), square (四周型), tight (紧密型), through (穿越型),
  // top-bottom (上下型), behind (衬于文字下方), front (浮于文字上方); "" unknown.
  std::string wrap;
  std::string text;  // one line per paragraph
};

struct PageSetup {
  std::optional<double> width_pt, height_pt;
  std::optional<double> top_pt, bottom_pt, left_pt, right_pt;
  std::optional<bool> landscape;
  // The most columns any section (or the page style) sets, and whether a
  // line runs between them.
  int columns = 1;
  bool column_line = false;
  // The page border (页面边框): its line (single, double, dotted, dashed,
  // wavy, art or another word of the file; "none") and its colour "RRGGBB".
  std::optional<std::string> border, border_color;
  // Page numbering: the format (decimal, upper-roman, lower-roman,
  // upper-letter, lower-letter, chinese or another word; "" = decimal)
  // and the first page's number when the document restarts it.
  std::string number_format;
  std::optional<int> number_start;
};

// A PAGE field in a header or footer (页码: a field, not its text), with
// the format the field sets itself ("" = the page's).
struct PageNumberField {
  bool in_header = false;
  std::string format;
};

// A watermark (水印): Word's header shape (VML text path, or a picture
// behind the text), LibreOffice's fontwork shape or picture in the header.
struct Watermark {
  bool picture = false;
  std::string text;  // a text watermark's text
};

// At most this many page-number fields and watermarks are kept (a header
// repeats them per section; more tell nothing new).
inline constexpr std::size_t kMaxPageMarks = 64;

struct TextDocument {
  // Body order, table and frame paragraphs included; a deque, so that a
  // long document never holds two copies while it grows.
  std::deque<Paragraph> paragraphs;
  std::vector<Table> tables;
  std::string header, footer;  // all header / footer texts, one line each
  PageSetup page;
  int pictures = 0;
  // Hyperlinks in the body: the linked text and where it goes (a URL, a
  // file, or "#name" for a place in the document).
  struct Hyperlink {
    std::string text, target;
  };
  std::vector<Hyperlink> hyperlinks;
  bool table_of_contents = false;                // a TOC field, content control or index
  std::vector<std::string> footnotes, endnotes;  // each note's text
  std::vector<PageNumberField> page_numbers;
  std::vector<Watermark> watermarks;
  std::vector<Drawing> drawings;
};

struct Cell {
  std::string text;  // the shown value as stored (number text for numbers)
  std::optional<double> number;
  std::string formula;  // "" = none; Excel spelling, "=" first
  std::string format;   // number format code ("General" when none)
  int style = -1;       // in Workbook::cell_styles; -1: the default style
};

// A cell's look: its font, fill, alignment, wrapping and borders. Unset
// values are the spreadsheet's defaults.
struct CellStyle {
  RunFormat font;                     // bold, italic, underline, size, colour, fonts[kLatin]
  std::optional<std::string> fill;    // "RRGGBB"
  std::optional<std::string> align;   // left, center, right, justify, fill ("" = general)
  std::optional<std::string> valign;  // top, center, bottom
  bool wrap = false;
  bool borders[4] = {};       // left, right, top, bottom: a line drawn
  std::optional<int> indent;  // levels (缩进): Excel's indent, LibreOffice's 10 pt each
};

// A sheet's cells by (row, column), 0-based. Readers add them in the order
// files keep them (row by row, which is sorted); Find looks one up by
// binary search. A deque: no cell is ever held twice while the table grows.
class CellTable {
 public:
  void Put(int row, int column, Cell cell);  // a later cell at the same place wins
  // A blank cell put at (row, column) for the reader to fill in place.
  Cell& Emplace(int row, int column);
  const Cell* Find(int row, int column) const;
  std::size_t size() const { return cells_.size(); }
  using Entry = std::pair<std::pair<int, int>, Cell>;  // ((row, column), cell)
  // Every cell in reading order, row by row (for comparing two sheets).
  const std::deque<Entry>& InOrder() const {
    if (!sorted_) Sort();
    return cells_;
  }

 private:
  void Sort() const;
  mutable std::deque<Entry> cells_;
  mutable bool sorted_ = true;
};

struct Chart {
  std::string type;                 // column, bar, line, pie, area, scatter, doughnut, radar, ...
  std::vector<std::string> ranges;  // "Sheet!A1:B5", as referenced
  // The chart's title and its axes' (nullopt: none shown), the legend's
  // place (right, left, top, bottom, top-right; "none" without one), the
  // series in order and whether any series shows data labels.
  std::optional<std::string> title, category_title, value_title;
  std::string legend = "none";
  struct Series {
    std::string name;
    std::string name_cell;  // "Sheet!B1" when the name is a cell's and not cached
  };
  std::vector<Series> series;
  bool data_labels = false;
};

struct Sheet {
  std::string name;
  CellTable cells;
  std::vector<CellRange> merged;
  // Column widths in characters as Excel shows them (maximum digit widths
  // without the padding); a column not listed has the sheet's default.
  std::map<int, double> column_widths;
  double default_column_width = 8.43;
  std::vector<Chart> charts;
  // Rows and columns hidden, as ranges (first, last; 0-based); rows of a
  // height of their own, as ranges with the height in points.
  std::vector<std::pair<int, int>> hidden_rows, hidden_columns;
  struct RowHeight {
    int first = 0, last = 0;
    double points = 0;
  };
  std::vector<RowHeight> row_heights;
  double default_row_height = 15;  // points
  // Frozen panes: the rows above and the columns left of the split stay.
  std::optional<std::pair<int, int>> frozen;  // (rows, columns)
  std::optional<CellRange> autofilter;
  std::optional<std::string> tab_color;  // "RRGGBB"
  // Conditional formats: the range and the rule (greater, less, between,
  // equal, not-equal, greater-equal, less-equal, formula, data-bar,
  // color-scale, icon-set, top, duplicate, other) with its values.
  struct Conditional {
    CellRange range;
    std::string rule;
    std::vector<std::string> values;
    int format = -1;  // the look it applies, in Workbook::conditional_formats
  };
  std::vector<Conditional> conditionals;
  // Data validation (数据验证): the cells it covers, the kind of value
  // (whole, decimal, list, date, time, text-length, custom), the operator
  // (between, not-between, equal, not-equal, greater, less, greater-equal,
  // less-equal; "" for a list or custom) and its values: the bounds, a
  // list's items, or the range a list takes them from ("A2:A4").
  struct Validation {
    std::vector<CellRange> ranges;
    std::string type, op;
    std::vector<std::string> values;
  };
  std::vector<Validation> validations;
  // The autofilter's criteria, one per filtered column (on the sheet,
  // 0-based): the values shown, custom conditions (operator as the
  // conditional formats name them, or contains / not-contains / begins /
  // ends, and the value), or the top / bottom items.
  struct FilterCriterion {
    int column = 0;
    std::vector<std::string> values;
    std::vector<std::pair<std::string, std::string>> conditions;
    std::string top;  // "top", "bottom" ("" = none)
    double top_count = 0;
    bool top_percent = false;
  };
  std::vector<FilterCriterion> filters;
  int grouped_rows = 0;  // rows in an outline group (分级显示), as subtotals leave them
  const Cell* Find(int row, int column) const;
};

struct Workbook {
  std::vector<Sheet> sheets;
  std::vector<CellStyle> cell_styles;  // what Cell::style indexes
  // What conditional formats apply: Excel's dxfs, LibreOffice's styles.
  std::vector<CellStyle> conditional_formats;
};

// A shape, text box or picture of a slide, in the order the slide draws
// them: its text (paragraphs joined by line breaks), where it stands and
// how big it is, in points from the slide's top left corner.
struct SlideShape {
  std::string text;
  bool picture = false;
  std::optional<double> x_pt, y_pt, width_pt, height_pt;
};

// An animation effect of a slide, in the order the slide plays them.
struct SlideAnimation {
  int shape = -1;       // in Slide::shapes; -1 when it names none of them
  std::string effect;   // fly-in, fade, wipe, ... (slide_effects.h)
  std::string kind;     // entrance, exit, emphasis, path
  std::string trigger;  // on-click, with-previous, after-previous
};

// A click that goes somewhere: a hyperlink on a text, or an action set on a
// whole shape (an action button).
struct SlideLink {
  std::string text;    // the linked text, or the shape's text
  std::string target;  // a URL or file; a slide number ("3"); next, previous, first, last, end
  bool on_shape = false;
};

struct Slide {
  std::string title;
  std::vector<std::string> texts;  // every paragraph of every shape, title included
  std::string layout;              // title, title-content, two-content, title-only, blank, ...
  int pictures = 0;
  std::string transition;                 // "" = none; fade, push, wipe, split, ...
  std::optional<double> advance_seconds;  // moves on by itself after this long
  std::string notes;                      // the speaker notes, one line per paragraph
  // The formats of the title's runs as the slide sets them (what the
  // master and layout give is not read).
  std::vector<RunFormat> title_runs;
  // The slide's own background: "RRGGBB" for a colour, else picture,
  // gradient or pattern ("" = the master's).
  std::string background;
  // Every paragraph of every shape (title included) as runs with the
  // formats the slide gives them (a shape's own style and its list style
  // under the runs' own; the master's are not read).
  std::vector<std::vector<Run>> paragraphs;
  std::vector<SlideShape> shapes;
  std::vector<SlideAnimation> animations;
  std::vector<SlideLink> links;
  // The transition's speed (slow, medium, fast; "" when the file says
  // none: PowerPoint's is then fast, ODF's medium) and how long it lasts,
  // and whether a click moves on.
  std::string transition_speed;
  std::optional<double> transition_seconds;
  bool advance_on_click = true;
  int master = -1;  // in Presentation::masters; -1: none read
};

// A slide master (ODF: a master page) and what every slide on it shows.
struct SlideMaster {
  std::string theme;               // the theme's name (ODF: the master page's)
  std::vector<std::string> texts;  // texts put on it, placeholders aside
  int pictures = 0;
  RunFormat title;  // the format the master gives slide titles
};

struct Presentation {
  std::vector<Slide> slides;
  std::vector<SlideMaster> masters;
};

}  // namespace pingfen::office
