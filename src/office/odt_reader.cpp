// ODF text documents: paragraphs and headings with their effective formats,
// tables, the first master page's page, header and footer, pictures.
#include <algorithm>

#include "office/odf_styles.h"
#include "office/readers.h"
#include "office/xml_names.h"

namespace pingfen::office {
namespace {

// Reads a text document into paragraphs, tables, a picture count, page, header and footer. ReadOdt
// loads the styles, then TextReader goes through the body: Walk sends blocks to Paragraph and
// Table, Table calls Walk again for its cells, and Spans cuts a paragraph into runs. Overlay lays
// a span's format over the one around it, replacing only what the span's format holds. Space runs
// and table cells draw on one budget; when it runs out the walk merely shortens its output, so
// ReadOdt has to check exhausted() before it goes on.
void Overlay(RunFormat& base, const RunFormat& top) {
  if (!top.fonts.empty()) base.fonts = top.fonts;
  if (top.size_pt) base.size_pt = top.size_pt;
  if (top.bold) base.bold = top.bold;
  if (top.italic) base.italic = top.italic;
  if (top.underline) base.underline = top.underline;
  if (top.color) base.color = top.color;
}

std::string TextOf(pugi::xml_node node) {
  std::string text;
  ForEachElement(node, [&](pugi::xml_node element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_pcdata) text += child.value();
    }
    if (Is(element, "p") || Is(element, "h")) text += '\n';
  });
  return text;
}

// Holds references only, so the styles, the output and the budget have to outlive it. It keeps no
// position of its own, which lets Walk and Table call each other for nested tables.
class TextReader {
 public:
  TextReader(const OdfStyles& styles, TextDocument& out, ExpansionBudget& budget)
      : styles_(styles), out_(out), budget_(budget) {}

  void Walk(pugi::xml_node node, bool in_table) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (Is(child, "p") || Is(child, "h")) {
        Paragraph(child, in_table);
      } else if (Is(child, "table")) {
        Table(child);
      } else if (Is(child, "image")) {
        ++out_.pictures;
      } else {
        Walk(child, in_table);  // lists, sections, frames
      }
    }
  }

 private:
  void Paragraph(pugi::xml_node p, bool in_table) {
    office::Paragraph paragraph;
    paragraph.in_table = in_table;
    const std::string style = AttrText(p, "style-name");
    paragraph.style = styles_.DisplayName("paragraph", style);
    paragraph.format = styles_.Paragraph(style);
    const RunFormat base = styles_.Run("paragraph", style);
    paragraph.font_size_pt = base.size_pt.value_or(12);
    Spans(p, base, paragraph);
    // Built from the runs, so it also holds the expanded spaces, tabs and line breaks; Table takes
    // its cell texts from here.
    for (const Run& run : paragraph.runs) paragraph.text += run.text;
    out_.paragraphs.push_back(std::move(paragraph));
  }

  // Adds the runs below a node in reading order. The format is handed down as an argument, so text
  // after a span is back in the outer format. An element without a branch here, such as an
  // annotation, adds nothing.
  void Spans(pugi::xml_node node, const RunFormat& format, office::Paragraph& paragraph) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_pcdata) {
        paragraph.runs.push_back({child.value(), format});
      } else if (Is(child, "s")) {
        const int count = std::clamp(Attr(child, "c").as_int(1), 1, 1000);
        // Returning early leaves the paragraph incomplete, which does no harm to the result
        // because ReadOdt then reports kTooLarge.
        if (!budget_.Spend(static_cast<std::uint64_t>(count))) return;
        paragraph.runs.push_back({std::string(static_cast<std::size_t>(count), ' '), format});
      } else if (Is(child, "tab")) {
        paragraph.runs.push_back({"\t", format});
      } else if (Is(child, "line-break")) {
        paragraph.runs.push_back({"\n", format});
      } else if (Is(child, "span")) {
        RunFormat inner = format;
        // When the span's format holds bold but no size, text in a 14-point paragraph turns bold
        // and stays at 14 points.
        Overlay(inner, styles_.Run("text", AttrText(child, "style-name")));
        Spans(child, inner, paragraph);
      } else if (Is(child, "frame")) {
        ForEachElement(child, [&](pugi::xml_node element) {
          if (Is(element, "image")) ++out_.pictures;
        });
      } else if (Is(child, "a") || Is(child, "meta") || Is(child, "ruby")) {
        Spans(child, format, paragraph);
      }
    }
  }

  void Table(pugi::xml_node table) {
    // The place is taken before the cells are walked, so an outer table comes before the tables
    // nested in it. An index is kept rather than a reference because nested tables append to
    // out_.tables, which can move its elements.
    const std::size_t index = out_.tables.size();
    out_.tables.emplace_back();
    int declared = 0, widest = 0;
    std::vector<std::vector<std::string>> rows;
    ForRows(table, [&](pugi::xml_node row) {
      std::vector<std::string> cells;
      for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
        if (!Is(cell, "table-cell") && !Is(cell, "covered-table-cell")) continue;
        // Walk appends the cell's paragraphs to the document, so those from here on belong to this
        // cell, including the ones of nested tables.
        const std::size_t first = out_.paragraphs.size();
        Walk(cell, true);
        std::string text;
        for (std::size_t i = first; i < out_.paragraphs.size(); ++i) {
          text += (i > first ? "\n" : "") + out_.paragraphs[i].text;
        }
        const int repeat = std::clamp(Attr(cell, "number-columns-repeated").as_int(1), 1, 1024);
        // Repeats copy only the joined text: a cell repeated 3 times fills three columns but adds
        // its paragraphs once.
        for (int r = 0; r < repeat && budget_.Spend(kCellCost + text.size()); ++r) {
          cells.push_back(text);
        }
      }
      widest = std::max(widest, static_cast<int>(cells.size()));
      rows.push_back(std::move(cells));
    });
    declared = CountColumns(table);
    out_.tables[index].rows = std::move(rows);
    // Declared columns win over the rows: one table-column repeated 3 times and a plain one give
    // 4. Without a declaration the longest row decides.
    out_.tables[index].columns = declared > 0 ? declared : widest;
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
  ExpansionBudget& budget_;
};

}  // namespace

Problem ReadOdt(Package& package, const pugi::xml_document& content, TextDocument& out) {
  OdfStyles styles;
  pugi::xml_document styles_doc;  // its master pages hold the header and footer
  if (const Problem problem = styles.LoadDocument(package, content, &styles_doc);
      problem != Problem::kNone)
    return problem;
  ExpansionBudget budget(package.limits().max_total_bytes);
  TextReader reader(styles, out, budget);
  reader.Walk(Child(Child(content.document_element(), "body"), "text"), false);
  if (budget.exhausted()) return Problem::kTooLarge;
  out.page = styles.Page();
  pugi::xml_node masters = Child(styles_doc.document_element(), "master-styles");
  for (pugi::xml_node master = masters.first_child(); master; master = master.next_sibling()) {
    if (!Is(master, "master-page")) continue;
    out.header += TextOf(Child(master, "header"));
    out.footer += TextOf(Child(master, "footer"));
  }
  return Problem::kNone;
}

}  // namespace pingfen::office
