// Word documents (WordprocessingML): body paragraphs with their effective
// formats (document defaults, then the paragraph style and its bases, the
// character style, the direct formatting), tables, the page of the last
// section, headers, footers and pictures.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>

#include "office/character_layout.h"
#include "office/decoration.h"
#include "office/page_readers.h"
#include "office/readers.h"
#include "office/run_formats.h"
#include "office/table_readers.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// WordprocessingML gives these lengths in twentieths of a point: 240 becomes 12 pt.
constexpr double kTwipsPerPoint = 20;

std::optional<bool> Toggle(pugi::xml_node node) {
  if (!node) return std::nullopt;
  const std::string_view value = Attr(node, "val").value();
  return !(value == "0" || textnum::EqualsNoCase(value, "false") ||
           textnum::EqualsNoCase(value, "off") || textnum::EqualsNoCase(value, "none"));
}

void Overlay(ParagraphFormat& base, const ParagraphFormat& top) {
  auto take = [](auto& to, const auto& from) {
    if (from) to = from;
  };
  take(base.align, top.align);
  take(base.indent_left_pt, top.indent_left_pt);
  take(base.indent_right_pt, top.indent_right_pt);
  if (top.first_line_pt) {
    base.first_line_pt = top.first_line_pt;
    base.first_line_chars = top.first_line_chars;
  }
  take(base.first_line_chars, top.first_line_chars);
  if (top.line_multiple) {
    base.line_multiple = top.line_multiple;
    base.line_pt.reset();
  }
  if (top.line_pt) {
    base.line_pt = top.line_pt;
    base.line_at_least = top.line_at_least;
    base.line_multiple.reset();
  }
  take(base.before_pt, top.before_pt);
  take(base.after_pt, top.after_pt);
  take(base.border, top.border);
  take(base.shading, top.shading);
}

template <typename Element>
std::optional<double> Twips(const Element& node, const char* name) {
  pugi::xml_attribute attribute = Attr(node, name);
  if (!attribute) return std::nullopt;
  auto number = Number(attribute.value());
  if (!number) return std::nullopt;
  return *number / kTwipsPerPoint;
}

// The theme's fonts by the names runs give them ("minorHAnsi", "majorEastAsia",
// ...): a theme's ea and cs fonts are often empty, and then the script font
// of the document's theme language stands for them, as Word shows it.
class ThemeFonts {
 public:
  void Read(pugi::xml_node scheme, const std::string& east_asian_script,
            const std::string& complex_script) {
    for (const char* which : {"major", "minor"}) {
      pugi::xml_node fonts = Child(scheme, (std::string(which) + "Font").c_str());
      if (!fonts) continue;
      auto script_font = [&](const char* slot, const std::string& script) {
        std::string typeface = AttrText(Child(fonts, slot), "typeface");
        if (!typeface.empty() || script.empty()) return typeface;
        for (pugi::xml_node font = fonts.first_child(); font; font = font.next_sibling()) {
          if (Is(font, "font") && AttrText(font, "script") == script) {
            return AttrText(font, "typeface");
          }
        }
        return typeface;
      };
      const std::string latin = AttrText(Child(fonts, "latin"), "typeface");
      const std::string w = which;
      by_name_[w + "ascii"] = latin;
      by_name_[w + "hansi"] = latin;
      by_name_[w + "eastasia"] = script_font("ea", east_asian_script);
      by_name_[w + "bidi"] = script_font("cs", complex_script);
    }
  }
  // The font a theme name stands for; nullopt when the theme has none.
  std::optional<std::string> Find(const std::string& name) const {
    auto it = by_name_.find(textnum::ToLowerAscii(name));
    if (it == by_name_.end() || it->second.empty()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<std::string, std::string> by_name_;
};

// The script tag a theme lists its fonts under for a language ("zh-CN").
std::string ScriptOfLanguage(const std::string& language) {
  const std::string lang = textnum::ToLowerAscii(language);
  if (lang == "zh-tw" || lang == "zh-hk" || lang == "zh-mo") return "Hant";
  if (lang.starts_with("zh")) return "Hans";
  if (lang.starts_with("ja")) return "Jpan";
  if (lang.starts_with("ko")) return "Hang";
  if (lang.starts_with("ar") || lang.starts_with("fa") || lang.starts_with("ur")) return "Arab";
  if (lang.starts_with("he")) return "Hebr";
  if (lang.starts_with("th")) return "Thai";
  return "";
}

RunFormat ReadRunFormat(pugi::xml_node rpr_node, const ThemeFonts& theme) {
  RunFormat format;
  if (!rpr_node) return format;
  const IndexedElement rpr(rpr_node);
  if (pugi::xml_node fonts_node = Child(rpr, "rFonts")) {
    const IndexedElement fonts(fonts_node);
    struct Slot {
      Script script;
      const char* name;
      const char* theme_name;
    };
    static constexpr Slot kSlots[] = {{Script::kLatin, "ascii", "asciiTheme"},
                                      {Script::kHighAnsi, "hAnsi", "hAnsiTheme"},
                                      {Script::kEastAsian, "eastAsia", "eastAsiaTheme"},
                                      {Script::kComplex, "cs", "cstheme"}};
    for (const Slot& slot : kSlots) {
      // A theme font named on the same element wins over the plain name.
      std::optional<std::string> font;
      if (pugi::xml_attribute themed = Attr(fonts, slot.theme_name))
        font = theme.Find(themed.value());
      if (!font) font = OptionalAttr(fonts, slot.name);
      if (font && !font->empty()) format.fonts[static_cast<int>(slot.script)] = font;
    }
    format.east_asian_hint = AttrText(fonts, "hint") == "eastAsia";
  }
  if (pugi::xml_node size = Child(rpr, "sz")) {
    if (auto half = Number(Attr(size, "val").value())) format.size_pt = *half / 2;
  }
  format.bold = Toggle(Child(rpr, "b"));
  format.italic = Toggle(Child(rpr, "i"));
  format.underline = Toggle(Child(rpr, "u"));
  // The decorations in one pass over the run's properties (runs are most
  // of a document); a highlight wins over a shading.
  std::optional<std::string> shading;
  for (pugi::xml_node part = rpr_node.first_child(); part; part = part.next_sibling()) {
    const char* local = LocalName(part.name());
    if (SameText(local, "u")) {
      format.underline_style = WordUnderlineStyle(AttrText(part, "val"));
    } else if (SameText(local, "strike") || SameText(local, "dstrike")) {
      if (auto strike = Toggle(part); strike && (*strike || !format.strikethrough))
        format.strikethrough = strike;
    } else if (SameText(local, "vertAlign")) {
      format.vertical = AttrText(part, "val");
    } else if (SameText(local, "shd")) {
      shading = ColorHex(AttrText(part, "fill")).value_or("none");
    } else if (SameText(local, "highlight")) {
      format.highlight = WordHighlightColor(AttrText(part, "val"));
    } else {
      ReadWordCharacterLayout(part, local, format);  // spacing, scale, emphasis
    }
  }
  if (!format.highlight && shading) format.highlight = shading;
  if (pugi::xml_node color = Child(rpr, "color")) {
    const std::string value = AttrText(color, "val");
    format.color = textnum::EqualsNoCase(value, "auto") ? std::string("000000")
                                                        : ColorHex(value).value_or(value);
  }
  return format;
}

ParagraphFormat ReadParagraphFormat(pugi::xml_node ppr_node) {
  ParagraphFormat format;
  if (!ppr_node) return format;
  const IndexedElement ppr(ppr_node);
  if (pugi::xml_node jc = Child(ppr, "jc")) {
    const std::string value = AttrText(jc, "val");
    if (value == "left" || value == "start") format.align = "left";
    if (value == "center") format.align = "center";
    if (value == "right" || value == "end") format.align = "right";
    if (value == "both" || value == "distribute") format.align = "justify";
  }
  if (const IndexedElement ind(Child(ppr, "ind")); ind) {
    format.indent_left_pt = Twips(ind, "left");
    if (!format.indent_left_pt) format.indent_left_pt = Twips(ind, "start");
    format.indent_right_pt = Twips(ind, "right");
    if (!format.indent_right_pt) format.indent_right_pt = Twips(ind, "end");
    if (auto first = Twips(ind, "firstLine")) format.first_line_pt = first;
    if (auto hanging = Twips(ind, "hanging")) format.first_line_pt = -*hanging;
    if (auto chars = Number(Attr(ind, "firstLineChars").value())) {
      format.first_line_chars = *chars / 100;
      if (!format.first_line_pt) format.first_line_pt = 0;
    }
    if (auto chars = Number(Attr(ind, "hangingChars").value())) {
      format.first_line_chars = -*chars / 100;
      if (!format.first_line_pt) format.first_line_pt = 0;
    }
  }
  if (pugi::xml_node borders = Child(ppr, "pBdr")) {
    bool all = true;
    for (const char* side : {"top", "left", "bottom", "right"}) {
      const std::string line = AttrText(Child(borders, side), "val");
      all = all && !line.empty() && line != "none" && line != "nil";
    }
    format.border = all;
  }
  if (pugi::xml_node shd = Child(ppr, "shd"))
    format.shading = ColorHex(AttrText(shd, "fill")).value_or("none");
  if (const IndexedElement spacing(Child(ppr, "spacing")); spacing) {
    format.line_at_least = AttrText(spacing, "lineRule") == "atLeast";
    format.before_pt = Twips(spacing, "before");
    format.after_pt = Twips(spacing, "after");
    if (auto lines = Number(Attr(spacing, "beforeLines").value()))
      format.before_pt = *lines / 100 * 12;
    if (auto lines = Number(Attr(spacing, "afterLines").value()))
      format.after_pt = *lines / 100 * 12;
    if (auto line = Number(Attr(spacing, "line").value())) {
      const std::string rule = AttrText(spacing, "lineRule");
      if (rule.empty() || rule == "auto") {
        format.line_multiple = *line / 240;
      } else {
        format.line_pt = *line / kTwipsPerPoint;
      }
    }
  }
  return format;
}

// Holds just what the style itself sets; inherited values are added by Styles::Resolve on each
// use.
struct Style {
  std::string name;
  std::string based_on;
  RunFormat run;
  ParagraphFormat paragraph;
};

struct Styles {
  std::map<std::string, Style> by_id;
  RunFormat default_run;
  ParagraphFormat default_paragraph;
  std::string default_paragraph_style;
  WordTableStyles tables;

  // The style's formats with its bases under it (a cycle stops the walk).
  void Resolve(const std::string& id, RunFormat& run, ParagraphFormat* paragraph) const {
    // Collected from the style towards its root, then applied in reverse, so that a derived style
    // overrides its bases. An unknown id ends the chain, and an empty one changes nothing.
    std::vector<const Style*> chain;
    std::set<std::string> seen;
    for (std::string at = id; !at.empty() && seen.insert(at).second;) {
      auto it = by_id.find(at);
      if (it == by_id.end()) break;
      chain.push_back(&it->second);
      at = it->second.based_on;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Overlay(run, (*it)->run);
      // Null for character styles, whose paragraph settings are not wanted.
      if (paragraph) Overlay(*paragraph, (*it)->paragraph);
    }
  }
  std::string Name(const std::string& id) const {
    auto it = by_id.find(id);
    // An id without a style is shown as itself.
    return it == by_id.end() ? id : it->second.name;
  }

  // A paragraph style over the document defaults, and a character style's
  // chain on its own, each resolved once: a body has thousands of
  // paragraphs and runs, and a few styles.
  struct Resolved {
    RunFormat run;
    ParagraphFormat paragraph;
  };
  const Resolved& ParagraphStyle(const std::string& id) const {
    auto it = paragraph_styles_.find(id);
    if (it == paragraph_styles_.end()) {
      Resolved resolved{default_run, default_paragraph};
      Resolve(id, resolved.run, &resolved.paragraph);
      it = paragraph_styles_.emplace(id, std::move(resolved)).first;
    }
    return it->second;
  }
  // Laid over a run's format as each style of the chain would be (every
  // field of a run format is taken on its own).
  const RunFormat& CharacterStyle(const std::string& id) const {
    auto it = character_styles_.find(id);
    if (it == character_styles_.end()) {
      RunFormat run;
      Resolve(id, run, nullptr);
      it = character_styles_.emplace(id, std::move(run)).first;
    }
    return it->second;
  }

 private:
  mutable std::map<std::string, Resolved> paragraph_styles_;
  mutable std::map<std::string, RunFormat> character_styles_;
};

// The styles part; a part that is there but cannot be read is the
// document's problem, never styles silently dropped.
Styles ReadStyles(Package& package, const std::string& part, const ThemeFonts& theme,
                  Problem* problem) {
  Styles styles;
  pugi::xml_document doc;
  *problem = Problem::kNone;
  if (part.empty()) return styles;
  if (!package.ReadXml(part, doc, problem)) {
    if (*problem == Problem::kNoPart) *problem = Problem::kNone;
    return styles;
  }
  pugi::xml_node root = doc.document_element();
  if (pugi::xml_node defaults = Child(root, "docDefaults")) {
    styles.default_run = ReadRunFormat(Child(Child(defaults, "rPrDefault"), "rPr"), theme);
    styles.default_paragraph = ReadParagraphFormat(Child(Child(defaults, "pPrDefault"), "pPr"));
  }
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    if (!Is(node, "style")) continue;
    Style style;
    const std::string id = AttrText(node, "styleId");
    style.name = AttrText(Child(node, "name"), "val");
    if (style.name.empty()) style.name = id;
    style.based_on = AttrText(Child(node, "basedOn"), "val");
    style.run = ReadRunFormat(Child(node, "rPr"), theme);
    style.paragraph = ReadParagraphFormat(Child(node, "pPr"));
    const std::string is_default = AttrText(node, "default");
    if (AttrText(node, "type") == "paragraph" && (is_default == "1" || is_default == "true")) {
      styles.default_paragraph_style = id;
    }
    if (AttrText(node, "type") == "table") styles.tables.Add(id, style.name, node);
    styles.by_id[id] = std::move(style);
  }
  return styles;
}

// Texts of every paragraph below `node`, one line each.
std::string PlainText(pugi::xml_node node) {
  std::string text;
  ForEachElement(node, [&](pugi::xml_node element) {
    if (Is(element, "t")) text += element.text().get();
    if (Is(element, "tab")) text += '\t';
    if (Is(element, "p")) {
      // The break is added only after text that does not already end in one, so empty paragraphs
      // leave no blank lines.
      if (!text.empty() && text.back() != '\n') text += '\n';
    }
  });
  return text;
}

// A field instruction that builds a table of contents (" TOC \\o "1-3" ").
bool IsTocField(const std::string& instruction) {
  const std::string trimmed = textnum::Trim(instruction);
  return trimmed == "TOC" || trimmed.starts_with("TOC ");
}

class BodyReader {
 public:
  BodyReader(const Styles& styles, const ThemeFonts& theme, TextDocument& out, WorkBudget& budget)
      : styles_(styles), theme_(theme), out_(out), budget_(budget) {}

  // `release`: each child is freed once it is read (the body's own: the
  // model then grows into the memory their tree gives back).
  void Walk(pugi::xml_node node, bool in_table, bool in_frame = false, bool release = false) {
    pugi::xml_node next;
    for (pugi::xml_node child = node.first_child(); child; child = next) {
      next = child.next_sibling();
      if (child.type() != pugi::node_element) continue;
      const char* local = LocalName(child.name());
      if (SameText(local, "p")) {
        Paragraph(child, in_table, in_frame);
      } else if (SameText(local, "tbl")) {
        Table(child, in_frame);
      } else if (!SameText(local, "sectPr")) {
        // A table of contents comes as a content control of that gallery.
        if (SameText(local, "sdt") && AttrText(Descendant(Child(child, "sdtPr"), "docPartGallery"),
                                               "val") == "Table of Contents")
          out_.table_of_contents = true;
        Walk(child, in_table, in_frame);  // content controls, inserted text, ...
      }
      if (release) {
        if (budget_.exhausted()) return;
        node.remove_child(child);
      }
    }
  }

 private:
  void Paragraph(pugi::xml_node p, bool in_table, bool in_frame) {
    if (!budget_.Spend(sizeof(office::Paragraph))) return;
    office::Paragraph paragraph;
    paragraph.in_table = in_table;
    paragraph.in_frame = in_frame;
    pugi::xml_node ppr = Child(p, "pPr");
    std::string style_id = AttrText(Child(ppr, "pStyle"), "val");
    if (style_id.empty()) style_id = styles_.default_paragraph_style;
    paragraph.style = style_id.empty() ? "" : styles_.Name(style_id);
    const Styles::Resolved& resolved = styles_.ParagraphStyle(style_id);
    paragraph.format = resolved.paragraph;
    if (ppr) Overlay(paragraph.format, OwnParagraphFormat(ppr));
    paragraph.drop_cap = ReadWordDropCap(ppr);
    paragraph.font_size_pt = resolved.run.size_pt.value_or(10.5);
    // The record of the style's run format, found once for a row of
    // paragraphs of one style.
    if (&resolved != last_style_) {
      bool added = false;
      last_style_run_ = formats_.Share(resolved.run, &added);
      last_style_ = &resolved;
      if (added && !budget_.Spend(sizeof(RunFormat))) return;
    }
    const std::shared_ptr<const RunFormat> paragraph_run = last_style_run_;
    std::size_t runs = 0;  // room for the paragraph's own runs at once
    for (pugi::xml_node child = p.first_child(); child; child = child.next_sibling()) {
      runs += Is(child, "r");
    }
    paragraph.runs.reserve(runs);
    std::vector<pugi::xml_node> boxes;
    Runs(p, paragraph_run, paragraph, boxes);
    std::vector<std::string> word_art = std::move(loose_texts_);
    loose_texts_.clear();
    for (const Run& run : paragraph.runs) paragraph.text += run.text;
    out_.paragraphs.push_back(std::move(paragraph));
    // Text boxes and shapes anchored here follow their paragraph.
    for (pugi::xml_node box : boxes) Walk(box, false, true);
    for (std::string& text : word_art) FrameText(std::move(text));
  }

  // The paragraph properties of the markup, read once for each markup.
  const ParagraphFormat& OwnParagraphFormat(pugi::xml_node ppr) {
    key_.clear();
    AppendMarkupKey(ppr, &key_);
    auto it = paragraph_formats_.find(key_);
    if (it == paragraph_formats_.end()) {
      budget_.Spend(key_.size() + sizeof(ParagraphFormat));  // the body stops when it runs out
      it = paragraph_formats_.emplace(key_, ReadParagraphFormat(ppr)).first;
    }
    return it->second;
  }

  // The format of a run with properties of its own over its paragraph's:
  // read once for each paragraph format and markup.
  std::shared_ptr<const RunFormat> OwnRunFormat(const std::shared_ptr<const RunFormat>& base,
                                                pugi::xml_node rpr) {
    key_ = std::to_string(reinterpret_cast<std::uintptr_t>(base.get()));
    AppendMarkupKey(rpr, &key_);
    auto it = run_formats_.find(key_);
    if (it != run_formats_.end()) return it->second;
    RunFormat own = *base;
    const std::string character_style = AttrText(Child(rpr, "rStyle"), "val");
    if (!character_style.empty()) Overlay(own, styles_.CharacterStyle(character_style));
    Overlay(own, ReadRunFormat(rpr, theme_));
    bool added = false;
    std::shared_ptr<const RunFormat> shared = formats_.Share(own, &added);
    budget_.Spend(key_.size() + sizeof(shared) + (added ? sizeof(RunFormat) : 0));
    run_formats_.emplace(key_, shared);
    return shared;
  }

  void Runs(pugi::xml_node node, const std::shared_ptr<const RunFormat>& paragraph_run,
            office::Paragraph& paragraph, std::vector<pugi::xml_node>& boxes) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      const char* local = LocalName(child.name());  // once: runs are most of a body
      if (SameText(local, "pPr")) continue;
      if (SameText(local, "r")) {
        // A run without properties of its own shares its paragraph's
        // format; one with them the record of the format they make.
        pugi::xml_node rpr = Child(child, "rPr");
        std::shared_ptr<const RunFormat> format =
            rpr ? OwnRunFormat(paragraph_run, rpr) : paragraph_run;
        std::string text;
        for (pugi::xml_node part = child.first_child(); part; part = part.next_sibling()) {
          if (part.type() != pugi::node_element) continue;
          // The local name once: a run's parts are most of a document.
          const char* local = LocalName(part.name());
          if (SameText(local, "t")) {
            text += part.text().get();
          } else if (SameText(local, "tab")) {
            text += '\t';
          } else if (SameText(local, "br") || SameText(local, "cr")) {
            text += '\n';
          } else if (SameText(local, "instrText")) {
            if (IsTocField(part.text().get())) out_.table_of_contents = true;
          } else if (SameText(local, "drawing") || SameText(local, "pict") ||
                     SameText(local, "object")) {
            Drawing(part, boxes);
            ReadWordDrawings(part, out_.drawings, loose_texts_, budget_);
          }
        }
        if (!budget_.Spend(sizeof(Run) + text.size())) return;
        paragraph.runs.emplace_back(std::move(text), std::move(format));
      } else if (SameText(local, "hyperlink")) {
        // The target: the relationship (resolved once the body is read) or
        // a bookmark.
        const std::size_t first = paragraph.runs.size();
        Runs(child, paragraph_run, paragraph, boxes);
        TextDocument::Hyperlink link;
        for (std::size_t i = first; i < paragraph.runs.size(); ++i)
          link.text += paragraph.runs[i].text;
        const std::string anchor = AttrText(child, "anchor");
        link.target = anchor.empty() ? RelationshipId(child) : "#" + anchor;
        if (budget_.Spend(sizeof link + link.text.size() + link.target.size()))
          out_.hyperlinks.push_back(std::move(link));
      } else if (!SameText(local, "p") && !SameText(local, "txbxContent") &&
                 !SameText(local, "del")) {
        if (SameText(local, "fldSimple") && IsTocField(AttrText(child, "instr")))
          out_.table_of_contents = true;
        Runs(child, paragraph_run, paragraph, boxes);  // fields, insertions
      }
    }
  }

  // Pictures in a drawing, and the text boxes it holds (DrawingML's
  // wps:txbx and VML's v:textbox both keep w:txbxContent); a box inside a
  // box is found when that box is read.
  void Drawing(pugi::xml_node node, std::vector<pugi::xml_node>& boxes) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (Is(child, "txbxContent")) {
        boxes.push_back(child);
        continue;
      }
      if (Is(child, "blip") || Is(child, "imagedata")) ++out_.pictures;
      Drawing(child, boxes);
    }
  }

  // A text no paragraph holds (VML WordArt's), as a paragraph of a frame.
  void FrameText(std::string text) {
    if (!budget_.Spend(sizeof(office::Paragraph) + sizeof(Run) + 2 * text.size())) return;
    office::Paragraph& paragraph = out_.paragraphs.emplace_back();
    paragraph.in_frame = true;
    paragraph.text = text;
    bool added = false;  // the plain format: paid for with the paragraph
    paragraph.runs.emplace_back(std::move(text), formats_.Share(RunFormat{}, &added));
  }

  void Table(pugi::xml_node tbl, bool in_frame) {
    const std::size_t index = out_.tables.size();
    out_.tables.emplace_back();
    WordTableLook look(tbl, styles_.tables, budget_);
    int grid = 0;
    for (pugi::xml_node col = Child(Child(tbl, "tblGrid"), "gridCol"); col;
         col = col.next_sibling()) {
      if (Is(col, "gridCol")) ++grid;
    }
    int widest = 0;
    std::vector<std::vector<std::string>> rows;
    std::vector<CellRange> merged;
    std::map<int, std::size_t> open_down;  // grid column -> merge running down it
    for (pugi::xml_node tr = tbl.first_child(); tr; tr = tr.next_sibling()) {
      if (!Is(tr, "tr")) continue;
      look.Row(tr);
      std::vector<std::string> row;
      int columns = 0;
      for (pugi::xml_node tc = tr.first_child(); tc; tc = tc.next_sibling()) {
        if (!Is(tc, "tc")) continue;
        MergeCell(Child(tc, "tcPr"), static_cast<int>(rows.size()), columns, merged, open_down);
        const std::size_t first = out_.paragraphs.size();
        Walk(tc, true, in_frame);
        std::string text;
        for (std::size_t i = first; i < out_.paragraphs.size(); ++i) {
          if (i > first) text += '\n';
          text += out_.paragraphs[i].text;
        }
        const int span =
            std::clamp(Attr(Child(Child(tc, "tcPr"), "gridSpan"), "val").as_int(1), 1, 64);
        look.Cell(
            tc, columns, span,
            first < out_.paragraphs.size() ? out_.paragraphs[first].format.align : std::nullopt);
        for (int s = 0; s < span && budget_.Spend(kCellCost + (s == 0 ? text.size() : 0)); ++s) {
          row.push_back(s == 0 ? text : "");
        }
        columns += span;
      }
      widest = std::max(widest, columns);
      rows.push_back(std::move(row));
    }
    out_.tables[index].rows = std::move(rows);
    out_.tables[index].columns = grid > 0 ? grid : widest;
    out_.tables[index].merged = std::move(merged);
    look.Finish(out_.tables[index]);
  }

  // w:gridSpan merges across; w:vMerge="restart" starts a merge down that
  // the cells below with a plain w:vMerge continue.
  void MergeCell(pugi::xml_node tcpr, int row, int column, std::vector<CellRange>& merged,
                 std::map<int, std::size_t>& open_down) {
    const int span = std::clamp(Attr(Child(tcpr, "gridSpan"), "val").as_int(1), 1, 64);
    pugi::xml_node down = Child(tcpr, "vMerge");
    const std::string value = AttrText(down, "val");
    if (down && value != "restart") {
      auto it = open_down.find(column);
      if (it != open_down.end()) merged[it->second].last_row = row;
      return;
    }
    open_down.erase(column);
    if (span == 1 && !down) return;
    if (!budget_.Spend(sizeof(CellRange))) return;
    merged.push_back({row, column, row, column + span - 1});
    if (down) open_down[column] = merged.size() - 1;
  }

  const Styles& styles_;
  const ThemeFonts& theme_;
  TextDocument& out_;
  WorkBudget& budget_;
  RunFormats formats_;
  const Styles::Resolved* last_style_ = nullptr;
  std::shared_ptr<const RunFormat> last_style_run_;
  std::string key_;  // the markup key being looked up
  std::unordered_map<std::string, ParagraphFormat> paragraph_formats_;
  std::unordered_map<std::string, std::shared_ptr<const RunFormat>> run_formats_;
  std::vector<std::string> loose_texts_;  // WordArt texts of the paragraph being read
};

// Fields stay unset where the section or an attribute is missing, which keeps "not stated" apart
// from zero.
void ReadPage(pugi::xml_node sect, PageSetup& page) {
  if (pugi::xml_node size = Child(sect, "pgSz")) {
    page.width_pt = Twips(size, "w");
    page.height_pt = Twips(size, "h");
    const std::string orient = AttrText(size, "orient");
    if (orient == "landscape") {
      page.landscape = true;
    } else if (page.width_pt && page.height_pt) {
      // Without an explicit landscape mark the shape decides: 12240 by 15840 twips is 612 by 792
      // pt, so not landscape. A square page is not landscape either.
      page.landscape = *page.width_pt > *page.height_pt;
    }
  }
  if (pugi::xml_node margins = Child(sect, "pgMar")) {
    page.top_pt = Twips(margins, "top");
    page.bottom_pt = Twips(margins, "bottom");
    page.left_pt = Twips(margins, "left");
    page.right_pt = Twips(margins, "right");
  }
}

// The theme's fonts, in the script of the document's theme languages
// (w:themeFontLang in the settings part).
Problem ReadTheme(Package& package, const std::map<std::string, Relationship>& rels,
                  ThemeFonts& theme) {
  Problem problem = Problem::kNone;
  std::string east_asian, complex;
  pugi::xml_document settings;
  const std::string settings_part = RelationshipOfType(rels, "settings");
  if (!settings_part.empty()) {
    if (package.ReadXml(settings_part, settings, &problem)) {
      pugi::xml_node lang = Child(settings.document_element(), "themeFontLang");
      east_asian = ScriptOfLanguage(AttrText(lang, "eastAsia"));
      complex = ScriptOfLanguage(AttrText(lang, "bidi"));
    } else if (problem != Problem::kNoPart) {
      return problem;
    }
  }
  const std::string theme_part = RelationshipOfType(rels, "theme");
  if (theme_part.empty()) return Problem::kNone;
  pugi::xml_document doc;
  if (!package.ReadXml(theme_part, doc, &problem)) {
    return problem == Problem::kNoPart ? Problem::kNone : problem;
  }
  theme.Read(Descendant(doc.document_element(), "fontScheme"), east_asian, complex);
  return Problem::kNone;
}

void ReadWordColumns(pugi::xml_node section, PageSetup& page) {
  pugi::xml_node cols = Child(section, "cols");
  const int count = std::clamp(Attr(cols, "num").as_int(1), 1, 45);
  if (count > page.columns) page.columns = count;
  if (count > 1 && Attr(cols, "sep").as_bool()) page.column_line = true;
}

// The notes of footnotes.xml / endnotes.xml, but the separators.
Problem ReadWordNotes(Package& package, const std::string& part, const char* element,
                      std::vector<std::string>& notes) {
  if (part.empty()) return Problem::kNone;
  pugi::xml_document doc;
  Problem problem;
  if (!package.ReadXml(part, doc, &problem)) {
    return problem == Problem::kNoPart ? Problem::kNone : problem;
  }
  for (pugi::xml_node note = doc.document_element().first_child(); note;
       note = note.next_sibling()) {
    const std::string type = AttrText(note, "type");
    if (!Is(note, element) || type == "separator" || type == "continuationSeparator" ||
        type == "continuationNotice")
      continue;
    notes.push_back(textnum::Trim(PlainText(note)));
  }
  return Problem::kNone;
}

}  // namespace

// A Word document's relationships, theme and styles: read before its body
// where the body is not parsed yet (reader.cpp), so that their trees are
// gone before the body's is built.
struct DocxParts {
  std::map<std::string, Relationship> rels;
  ThemeFonts theme;
  Styles styles;
};

void DocxPartsDeleter::operator()(DocxParts* parts) const { delete parts; }

DocxPartsPtr ReadDocxParts(Package& package, const std::string& main_part, Problem* problem) {
  DocxPartsPtr parts(new DocxParts);
  parts->rels = ReadRelationships(package, main_part, problem);
  if (*problem != Problem::kNone) return parts;
  *problem = ReadTheme(package, parts->rels, parts->theme);
  if (*problem != Problem::kNone) return parts;
  parts->styles =
      ReadStyles(package, RelationshipOfType(parts->rels, "styles"), parts->theme, problem);
  return parts;
}

Problem ReadDocxBody(Package& package, const DocxParts& parts, const pugi::xml_document& main,
                     TextDocument& out) {
  Problem problem = Problem::kNone;
  const auto& rels = parts.rels;
  const ThemeFonts& theme = parts.theme;
  const Styles& styles = parts.styles;
  pugi::xml_node body = Child(main.document_element(), "body");
  WorkBudget& budget = package.budget();
  // The body's last section property sets the page (earlier sections sit in
  // paragraph properties; the page of the document's end is what is asked).
  // Read first: the body's paragraphs are freed as they are read.
  pugi::xml_node sect = Child(body, "sectPr");
  if (!sect) {
    ForEachElement(body, [&](pugi::xml_node n) {
      if (Is(n, "sectPr")) sect = n;
    });
  }
  ReadPage(sect, out.page);
  ReadWordPageMarks(sect, out.page);
  // Columns may be set by any section: the body's last and each one a
  // paragraph ends.
  ReadWordColumns(sect, out.page);
  for (pugi::xml_node p = Child(body, "p"); p; p = p.next_sibling()) {
    if (pugi::xml_node section = Child(Child(p, "pPr"), "sectPr"))
      ReadWordColumns(section, out.page);
  }
  BodyReader reader(styles, theme, out, budget);
  reader.Walk(body, false, false, true);
  if (budget.exhausted()) return Problem::kTooLarge;
  JoinWordDropCaps(out);
  problem =
      ReadWordNotes(package, RelationshipOfType(rels, "footnotes"), "footnote", out.footnotes);
  if (problem != Problem::kNone) return problem;
  problem = ReadWordNotes(package, RelationshipOfType(rels, "endnotes"), "endnote", out.endnotes);
  if (problem != Problem::kNone) return problem;
  for (auto& link : out.hyperlinks) {
    if (link.target.starts_with("#")) continue;
    auto rel = rels.find(link.target);
    link.target = rel == rels.end() ? "" : rel->second.target;
  }
  for (const auto& [id, rel] : rels) {
    const bool header = rel.type.ends_with("/header");
    const bool footer = rel.type.ends_with("/footer");
    if (!header && !footer) continue;
    pugi::xml_document part;
    if (!package.ReadXml(rel.target, part, &problem)) {
      if (problem == Problem::kNoPart) continue;
      return problem;
    }
    std::string text = PlainText(part.document_element());
    ReadWordHeaderFooterMarks(part.document_element(), header, out);
    (header ? out.header : out.footer) += text + "\n";
  }
  return Problem::kNone;
}

Problem ReadDocx(Package& package, const std::string& main_part, const pugi::xml_document& main,
                 TextDocument& out) {
  Problem problem = Problem::kNone;
  const DocxPartsPtr parts = ReadDocxParts(package, main_part, &problem);
  return problem != Problem::kNone ? problem : ReadDocxBody(package, *parts, main, out);
}

}  // namespace pingfen::office
