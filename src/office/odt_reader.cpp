// ODF text documents: paragraphs and headings with their effective formats,
// tables, the first master page's page, header and footer, pictures.
#include <algorithm>

#include "office/odf_styles.h"
#include "office/page_readers.h"
#include "office/readers.h"
#include "office/run_formats.h"
#include "office/table_readers.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// The texts in the order they show (a field's shown value where it
// stands: "第1页"), one line per paragraph; a watermark's text is not the
// header's (Word keeps it in an attribute).
void AppendTextOf(pugi::xml_node node, std::string& text) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata) {
      text += child.value();
    } else if (child.type() == pugi::node_element && !IsOdfTextWatermark(child)) {
      AppendTextOf(child, text);
      if (Is(child, "p") || Is(child, "h")) text += '\n';
    }
  }
}

std::string TextOf(pugi::xml_node node) {
  std::string text;
  AppendTextOf(node, text);
  return text;
}

class TextReader {
 public:
  TextReader(const OdfStyles& styles, TextDocument& out, WorkBudget& budget)
      : styles_(styles), out_(out), budget_(budget) {}

  void Walk(pugi::xml_node node, bool in_table, bool in_frame = false) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (Is(child, "p") || Is(child, "h")) {
        Paragraph(child, in_table, in_frame);
      } else if (Is(child, "table")) {
        Table(child, in_frame);
      } else if (IsShape(child)) {
        Frame(child);
      } else if (Is(child, "image")) {
        if (!IsFrameReplacement(child)) ++out_.pictures;
      } else {
        if (Is(child, "table-of-content")) out_.table_of_contents = true;
        if (Is(child, "section")) {
          const auto chain = styles_.Chain("section", AttrText(child, "style-name"));
          if (!chain.empty()) ReadOdfColumns(Child(chain.back(), "section-properties"), out_.page);
        }
        Walk(child, in_table, in_frame);  // lists, sections
      }
    }
  }

 private:
  // Frames (text boxes, pictures) and drawn shapes: their text is read as
  // paragraphs of a frame, not of the body.
  static bool IsShape(pugi::xml_node node) {
    for (const char* shape :
         {"frame", "custom-shape", "rect", "ellipse", "circle", "polygon", "regular-polygon",
          "polyline", "path", "line", "connector", "g", "caption", "measure"}) {
      if (Is(node, shape)) return true;
    }
    return false;
  }

  void Frame(pugi::xml_node frame) {
    ReadOdfDrawing(frame, styles_, out_.drawings, budget_);
    Walk(frame, false, true);
  }

  void Paragraph(pugi::xml_node p, bool in_table, bool in_frame) {
    if (!budget_.Spend(sizeof(office::Paragraph))) return;
    office::Paragraph paragraph;
    paragraph.in_table = in_table;
    paragraph.in_frame = in_frame;
    const std::string style = AttrText(p, "style-name");
    paragraph.style = styles_.DisplayName("paragraph", style);
    paragraph.format = styles_.Paragraph(style);
    const RunFormat base = styles_.Run("paragraph", style);
    paragraph.font_size_pt = base.size_pt.value_or(12);
    std::vector<pugi::xml_node> frames;
    Spans(p, base, paragraph, frames);
    for (const Run& run : paragraph.runs) paragraph.text += run.text;
    paragraph.drop_cap = OdfDropCap(styles_, style, paragraph.text, base);
    out_.paragraphs.push_back(std::move(paragraph));
    for (pugi::xml_node frame : frames) Frame(frame);
  }

  void AddRun(office::Paragraph& paragraph, std::string text, const RunFormat& format) {
    bool added = false;
    std::shared_ptr<const RunFormat> shared = formats_.Share(format, &added);
    if (!budget_.Spend(sizeof(Run) + text.size() + (added ? sizeof(RunFormat) : 0))) return;
    paragraph.runs.emplace_back(std::move(text), std::move(shared));
  }

  void Spans(pugi::xml_node node, const RunFormat& format, office::Paragraph& paragraph,
             std::vector<pugi::xml_node>& frames) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_pcdata) {
        AddRun(paragraph, child.value(), format);
      } else if (Is(child, "s")) {
        const int count = std::clamp(Attr(child, "c").as_int(1), 1, 1000);
        if (!budget_.Spend(static_cast<std::uint64_t>(count))) return;
        AddRun(paragraph, std::string(static_cast<std::size_t>(count), ' '), format);
      } else if (Is(child, "tab")) {
        AddRun(paragraph, "\t", format);
      } else if (Is(child, "line-break")) {
        AddRun(paragraph, "\n", format);
      } else if (Is(child, "span")) {
        RunFormat inner = format;
        Overlay(inner, styles_.Run("text", AttrText(child, "style-name")));
        Spans(child, inner, paragraph, frames);
      } else if (IsShape(child)) {
        frames.push_back(child);
      } else if (Is(child, "a")) {
        // The link's text style ("Internet link": blue, underlined) shows
        // as a span's does.
        RunFormat linked = format;
        Overlay(linked, styles_.Run("text", AttrText(child, "style-name")));
        const std::size_t first = paragraph.runs.size();
        Spans(child, linked, paragraph, frames);
        TextDocument::Hyperlink link;
        for (std::size_t i = first; i < paragraph.runs.size(); ++i)
          link.text += paragraph.runs[i].text;
        link.target = AttrText(child, "href");
        if (budget_.Spend(sizeof link + link.text.size() + link.target.size()))
          out_.hyperlinks.push_back(std::move(link));
      } else if (Is(child, "note")) {
        // The note's text is not the paragraph's: it goes to its list.
        std::string text;
        ForEachElement(Child(child, "note-body"), [&](pugi::xml_node element) {
          for (pugi::xml_node t = element.first_child(); t; t = t.next_sibling()) {
            if (t.type() == pugi::node_pcdata) text += t.value();
          }
        });
        auto& notes = AttrText(child, "note-class") == "endnote" ? out_.endnotes : out_.footnotes;
        if (budget_.Spend(text.size() + sizeof text)) notes.push_back(textnum::Trim(text));
      } else if (Is(child, "meta") || Is(child, "ruby")) {
        Spans(child, format, paragraph, frames);
      }
    }
  }

  void Table(pugi::xml_node table, bool in_frame) {
    const std::size_t index = out_.tables.size();
    out_.tables.emplace_back();
    OdfTableLook look(table, styles_, budget_);
    int declared = 0, widest = 0;
    std::vector<std::vector<std::string>> rows;
    std::vector<CellRange> merged;
    ForRows(table, [&](pugi::xml_node row) {
      look.Row(row);
      std::vector<std::string> cells;
      for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
        if (!Is(cell, "table-cell") && !Is(cell, "covered-table-cell")) continue;
        const std::size_t first = out_.paragraphs.size();
        Walk(cell, true, in_frame);
        std::string text;
        for (std::size_t i = first; i < out_.paragraphs.size(); ++i) {
          text += (i > first ? "\n" : "") + out_.paragraphs[i].text;
        }
        const int repeat = std::clamp(Attr(cell, "number-columns-repeated").as_int(1), 1, 1024);
        look.Cell(
            cell, repeat,
            first < out_.paragraphs.size() ? out_.paragraphs[first].format.align : std::nullopt);
        const int across = std::clamp(Attr(cell, "number-columns-spanned").as_int(1), 1, 1024);
        const int down = std::clamp(Attr(cell, "number-rows-spanned").as_int(1), 1, 1024);
        if ((across > 1 || down > 1) && budget_.Spend(sizeof(CellRange))) {
          const int r = static_cast<int>(rows.size()), c = static_cast<int>(cells.size());
          merged.push_back({r, c, r + down - 1, c + across - 1});
        }
        for (int r = 0; r < repeat && budget_.Spend(kCellCost + text.size()); ++r) {
          cells.push_back(text);
        }
      }
      widest = std::max(widest, static_cast<int>(cells.size()));
      rows.push_back(std::move(cells));
    });
    declared = CountColumns(table);
    out_.tables[index].rows = std::move(rows);
    out_.tables[index].columns = declared > 0 ? declared : widest;
    out_.tables[index].merged = std::move(merged);
    look.Finish(out_.tables[index]);
  }

  static int CountColumns(pugi::xml_node node) {
    int count = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (Is(child, "table-column")) {
        count += std::clamp(Attr(child, "number-columns-repeated").as_int(1), 1, 1024);
      } else if (Is(child, "table-columns") || Is(child, "table-header-columns") ||
                 Is(child, "table-column-group")) {
        count += CountColumns(child);
      }
    }
    return count;
  }

  // Visits the rows in document order, through header and group elements. Rows of a nested table
  // lie inside a cell, where this does not go; Walk reaches them from there.
  template <typename Visit>
  static void ForRows(pugi::xml_node node, Visit&& visit) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (Is(child, "table-row")) {
        visit(child);
      } else if (Is(child, "table-header-rows") || Is(child, "table-rows") ||
                 Is(child, "table-row-group")) {
        ForRows(child, visit);
      }
    }
  }

  const OdfStyles& styles_;
  TextDocument& out_;
  WorkBudget& budget_;
  RunFormats formats_;
};

}  // namespace

Problem ReadOdt(Package& package, const pugi::xml_document& content, TextDocument& out) {
  OdfStyles styles;
  pugi::xml_document styles_doc;  // its master pages hold the header and footer
  if (const Problem problem = styles.LoadDocument(package, content, &styles_doc);
      problem != Problem::kNone)
    return problem;
  WorkBudget& budget = package.budget();
  TextReader reader(styles, out, budget);
  pugi::xml_node text = Child(Child(content.document_element(), "body"), "text");
  reader.Walk(text, false);
  if (budget.exhausted()) return Problem::kTooLarge;
  const PageSetup sections = out.page;  // the columns sections set
  out.page = styles.Page();
  out.page.columns = std::max(out.page.columns, sections.columns);
  out.page.column_line = out.page.column_line || sections.column_line;
  out.page.number_start = OdfFirstPageNumber(styles, text);
  pugi::xml_node masters = Child(styles_doc.document_element(), "master-styles");
  for (pugi::xml_node master = masters.first_child(); master; master = master.next_sibling()) {
    if (!Is(master, "master-page")) continue;
    out.header += TextOf(Child(master, "header"));
    out.footer += TextOf(Child(master, "footer"));
    ReadOdfMasterPageMarks(styles, master, out);
  }
  return Problem::kNone;
}

}  // namespace pingfen::office
