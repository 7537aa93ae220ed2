// The grading functions of the check kinds, one family per file as the
// readers are split: each takes the document and the check's words
// (keyword first, as written) and returns "" when the check passes, else
// its note. The notation's table (check_kinds.cpp) names which grades what.
#pragma once

#include <string>
#include <vector>

#include "office/reader.h"
#include "office/words.h"  // Words: w[i] as written, w.Count(i)... as validated

namespace pingfen::office {

// Text documents (grade_text.cpp).
std::string GradeText(const LoadedDocument& doc,
                      const Words& w);  // contains, header, footer, picture
std::string GradeTable(const LoadedDocument& doc, const Words& w);
std::string GradePage(const LoadedDocument& doc, const Words& w);
std::string GradeParagraphCheck(const LoadedDocument& doc, const Words& w);
std::string GradeRunCheck(const LoadedDocument& doc, const Words& w);
// Columns, paragraph borders and shading, notes (grade_layout.cpp).
std::string GradeLayout(const LoadedDocument& doc, const Words& w);
// Hyperlinks and the table of contents (grade_links.cpp).
std::string GradeLinks(const LoadedDocument& doc, const Words& w);
// Page borders, page numbers, watermarks, drop caps (grade_page_marks.cpp).
std::string GradePageMarks(const LoadedDocument& doc, const Words& w);
// Text decorations (grade_decoration.cpp).
std::string GradeDecoration(const LoadedDocument& doc, const Words& w);
// Character spacing, scale and emphasis marks (grade_character.cpp).
std::string GradeCharacterLayout(const LoadedDocument& doc, const Words& w);
// Tables' borders, shading, alignments, sizes and style (grade_tables.cpp).
std::string GradeTableLook(const LoadedDocument& doc, const Words& w);
// Pictures' size and wrap, text boxes and WordArt (grade_drawings.cpp).
std::string GradeDrawing(const LoadedDocument& doc, const Words& w);
// Spreadsheets (grade_sheet.cpp).
std::string GradeSpreadsheet(const LoadedDocument& doc, const Words& w);  // sheet, cell, range, ...
std::string GradeChartCheck(const LoadedDocument& doc, const Words& w);
// Rows' heights, rows and columns hidden (grade_rows.cpp).
std::string GradeRowsColumns(const LoadedDocument& doc, const Words& w);
// Frozen panes, autofilter, tab colour (grade_sheet_view.cpp).
std::string GradeSheetView(const LoadedDocument& doc, const Words& w);
// A cell's look (grade_cell_style.cpp).
std::string GradeCellStyle(const LoadedDocument& doc, const Words& w);
// Data validation, filter criteria, conditional looks, sorting by several
// keys, subtotals (grade_sheet_rules.cpp).
std::string GradeSheetRules(const LoadedDocument& doc, const Words& w);
// A chart's title, axis titles, legend, series, data labels
// (grade_chart_parts.cpp).
std::string GradeChartParts(const LoadedDocument& doc, const Words& w);
// Presentations (grade_slides.cpp).
std::string GradeSlides(const LoadedDocument& doc, const Words& w);
// Speaker notes and timing (grade_slide_show.cpp).
std::string GradeSlideShow(const LoadedDocument& doc, const Words& w);
// A slide's texts' formats, shapes' places and sizes (grade_slide_objects.cpp).
std::string GradeSlideObjects(const LoadedDocument& doc, const Words& w);
// Animations (grade_slide_animation.cpp).
std::string GradeSlideAnimation(const LoadedDocument& doc, const Words& w);
// A transition's speed and duration, moving on by a click (grade_slide_timing.cpp).
std::string GradeSlideTiming(const LoadedDocument& doc, const Words& w);
// Hyperlinks and action buttons (grade_slide_links.cpp).
std::string GradeSlideLinks(const LoadedDocument& doc, const Words& w);
// Themes and slide masters (grade_slide_master.cpp).
std::string GradeSlideMaster(const LoadedDocument& doc, const Words& w);

}  // namespace pingfen::office
