// The page's marks in a Word document: the section's page border and page
// numbering, PAGE fields and watermarks in the header and footer parts,
// and drop caps, which Word keeps in a framed paragraph of their own.
#include <algorithm>
#include <iterator>
#include <vector>

#include "office/page_readers.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

constexpr double kTwipsPerPoint = 20;

// w:pgBorders' line names as the notation calls them; Word's art borders
// (apples, mapleMuffins, ...) are "art".
std::string WordBorderLine(const std::string& value) {
  if (value.empty() || value == "none" || value == "nil") return "none";
  if (value == "single" || value == "thick" || value == "threeDEmboss" ||
      value == "threeDEngrave" || value == "outset" || value == "inset")
    return "single";
  if (value == "double" || value == "triple" || value.starts_with("thinThick") ||
      value.starts_with("thickThin"))
    return "double";
  if (value == "dotted") return "dotted";
  if (value.starts_with("dash") || value.starts_with("dot")) return "dashed";
  if (value == "wave" || value == "doubleWave") return "wavy";
  return "art";
}

// w:pgNumType w:fmt and the field switches (\* ROMAN) as the notation
// calls the formats.
std::string WordNumberFormat(const std::string& value) {
  const std::string lower = textnum::ToLowerAscii(value);
  if (lower == "decimal" || lower == "arabic") return "decimal";
  if (lower == "upperroman") return "upper-roman";
  if (lower == "lowerroman") return "lower-roman";
  if (lower == "upperletter") return "upper-letter";
  if (lower == "lowerletter") return "lower-letter";
  if (lower.starts_with("chinese") || lower.starts_with("ideograph") ||
      lower.starts_with("taiwanese") || lower.starts_with("japanesecounting") ||
      lower.starts_with("dbnum"))
    return "chinese";
  return value;
}

// The format a field's \* switch gives (ROMAN upper case, roman lower
// case, as Word shows them); "" for none.
std::string FieldSwitchFormat(const std::vector<std::string>& words) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] != "\\*") continue;
    const std::string& format = words[i + 1];
    const std::string lower = textnum::ToLowerAscii(format);
    const bool upper = !format.empty() && format[0] >= 'A' && format[0] <= 'Z';
    if (lower == "roman") return upper ? "upper-roman" : "lower-roman";
    if (lower == "alphabetic") return upper ? "upper-letter" : "lower-letter";
    if (lower == "mergeformat" || lower == "charformat") continue;
    return WordNumberFormat(format);
  }
  return "";
}

std::vector<std::string> FieldWords(const std::string& instruction) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < instruction.size()) {
    while (at < instruction.size() && (instruction[at] == ' ' || instruction[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < instruction.size() && instruction[at] != ' ' && instruction[at] != '\t') ++at;
    if (at > start) words.push_back(instruction.substr(start, at - start));
  }
  return words;
}

class HeaderFooterMarks {
 public:
  HeaderFooterMarks(bool header, TextDocument& doc) : header_(header), doc_(doc) {}

  void Walk(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      const char* local = LocalName(child.name());
      if (SameText(local, "fldSimple")) {
        Field(AttrText(child, "instr"));
      } else if (SameText(local, "fldChar")) {
        const std::string type = AttrText(child, "fldCharType");
        if (type == "begin") {
          // Fields nest a few deep; past the bound only their ends are counted.
          if (open_.size() < kMaxOpenFields) {
            open_.push_back({});
          } else {
            ++unheld_;
          }
        } else if (unheld_ > 0 && type == "end") {
          --unheld_;
        } else if (unheld_ == 0 && !open_.empty() && (type == "separate" || type == "end")) {
          if (!open_.back().done) Field(open_.back().instruction);
          open_.back().done = true;
          if (type == "end") open_.pop_back();
        }
      } else if (SameText(local, "instrText")) {
        // A field's instruction may come in several pieces; a bounded one.
        if (unheld_ == 0 && !open_.empty() && open_.back().instruction.size() < 1024)
          open_.back().instruction += child.text().get();
      } else if (SameText(local, "shape") && VmlShape(child)) {
        continue;
      } else if (SameText(local, "anchor") && DrawingAnchor(child)) {
        continue;
      }
      Walk(child);
    }
  }

 private:
  struct OpenField {
    std::string instruction;
    bool done = false;
  };

  void Field(const std::string& instruction) {
    const std::vector<std::string> words = FieldWords(instruction);
    if (words.empty() || textnum::ToUpperAscii(words[0]) != "PAGE") return;
    if (doc_.page_numbers.size() < kMaxPageMarks)
      doc_.page_numbers.push_back({header_, FieldSwitchFormat(words)});
  }

  void Add(Watermark mark) {
    if (doc_.watermarks.size() < kMaxPageMarks) doc_.watermarks.push_back(std::move(mark));
  }

  // Word's watermarks are VML shapes in the header: a text path
  // (PowerPlusWaterMarkObject) or a picture behind the text
  // (WordPictureWatermark). True when the shape was one.
  bool VmlShape(pugi::xml_node shape) {
    if (!header_) return false;
    const std::string text = AttrText(Child(shape, "textpath"), "string");
    if (!text.empty()) {
      Add({false, text});
      return true;
    }
    const std::string id = AttrText(shape, "id");
    const std::string style = AttrText(shape, "style");
    if (Descendant(shape, "imagedata") &&
        (id.starts_with("WordPictureWatermark") || style.find("z-index:-") != std::string::npos)) {
      Add({true, ""});
      return true;
    }
    return false;
  }

  // A picture anchored behind the text in the header (DrawingML, as
  // LibreOffice writes Word's picture watermark).
  bool DrawingAnchor(pugi::xml_node anchor) {
    if (!header_ || !Descendant(anchor, "blip")) return false;
    const std::string behind = AttrText(anchor, "behindDoc");
    const std::string name = AttrText(Child(anchor, "docPr"), "name");
    if (behind != "1" && behind != "true" && !name.starts_with("WordPictureWatermark"))
      return false;
    Add({true, ""});
    return true;
  }

  static constexpr std::size_t kMaxOpenFields = 16;
  bool header_;
  TextDocument& doc_;
  std::vector<OpenField> open_;
  std::size_t unheld_ = 0;  // fields begun past kMaxOpenFields, not yet ended
};

}  // namespace

void ReadWordPageMarks(pugi::xml_node section, PageSetup& page) {
  if (pugi::xml_node borders = Child(section, "pgBorders")) {
    page.border = "none";
    for (const char* side : {"top", "left", "bottom", "right"}) {
      pugi::xml_node line = Child(borders, side);
      const std::string style = WordBorderLine(AttrText(line, "val"));
      if (style == "none") continue;
      page.border = style;
      const std::string color = AttrText(line, "color");
      page.border_color = color.empty() || textnum::EqualsNoCase(color, "auto")
                              ? std::string("000000")
                              : ColorHex(color).value_or(color);
      break;
    }
  }
  if (pugi::xml_node numbering = Child(section, "pgNumType")) {
    const std::string format = AttrText(numbering, "fmt");
    if (!format.empty()) page.number_format = WordNumberFormat(format);
    if (pugi::xml_attribute start = Attr(numbering, "start"))
      page.number_start = std::clamp(start.as_int(1), 0, 1000000);
  }
}

std::optional<DropCap> ReadWordDropCap(pugi::xml_node paragraph_properties) {
  pugi::xml_node frame = Child(paragraph_properties, "framePr");
  const std::string kind = AttrText(frame, "dropCap");
  if (kind != "drop" && kind != "margin") return std::nullopt;
  DropCap cap;
  cap.in_margin = kind == "margin";
  cap.lines = std::clamp(Attr(frame, "lines").as_int(0), 0, 100);
  if (auto space = Number(AttrText(frame, "hSpace"))) cap.distance_pt = *space / kTwipsPerPoint;
  return cap;
}

void JoinWordDropCaps(TextDocument& doc) {
  auto& paragraphs = doc.paragraphs;
  if (std::none_of(paragraphs.begin(), paragraphs.end(),
                   [](const Paragraph& p) { return p.drop_cap.has_value(); }))
    return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    Paragraph& p = paragraphs[i];
    if (p.drop_cap) {
      for (const Run& run : p.runs) {
        if (!textnum::Trim(run.text).empty()) {
          p.drop_cap->font = FirstLetterFont(run.text, run.format);
          break;
        }
      }
    }
    if (p.drop_cap && i + 1 < paragraphs.size()) {
      Paragraph& next = paragraphs[i + 1];
      if (!next.drop_cap && next.in_table == p.in_table && next.in_frame == p.in_frame) {
        next.drop_cap = std::move(p.drop_cap);
        next.text = p.text + next.text;
        // Runs share their format by reference: built anew, not shifted.
        std::vector<Run> runs;
        runs.reserve(p.runs.size() + next.runs.size());
        for (Run& run : p.runs) runs.push_back(std::move(run));
        for (Run& run : next.runs) runs.push_back(std::move(run));
        next.runs = std::move(runs);
        // The letters' own paragraph is gone; the one they start is kept
        // as it is (it is no frame of letters itself).
        paragraphs[kept++] = std::move(next);
        ++i;
        continue;
      }
    }
    if (kept != i) paragraphs[kept] = std::move(p);
    ++kept;
  }
  paragraphs.resize(kept);
}

void ReadWordHeaderFooterMarks(pugi::xml_node root, bool header, TextDocument& doc) {
  HeaderFooterMarks(header, doc).Walk(root);
}

std::string FirstLetterFont(const std::string& text, const RunFormat& format) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = NextCodePoint(text, at);
    if (c == ' ' || c == '\t' || c == '\n' || c == 0x3000 || c == 0xA0) continue;
    return format.fonts[static_cast<int>(ScriptOf(c, format.east_asian_hint))].value_or("");
  }
  return "";
}

}  // namespace pingfen::office
