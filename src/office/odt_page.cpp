// The page's marks in an ODF text document: the page layout's border and
// number format, text:page-number fields and watermarks in the master
// pages' headers and footers, the number the first paragraph restarts the
// pages at, and drop caps of paragraph styles.
#include <vector>

#include "office/odf_styles.h"
#include "office/page_readers.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// style:num-format as the notation calls the formats ("" = the page's).
std::string OdfNumberFormat(const std::string& value) {
  if (value == "1") return "decimal";
  if (value == "i") return "lower-roman";
  if (value == "I") return "upper-roman";
  if (value == "a") return "lower-letter";
  if (value == "A") return "upper-letter";
  // LibreOffice's Chinese numberings: "一, 二, 三, ...", "壹, 贰, 叁, ...".
  if (value.starts_with("一") || value.starts_with("壹") || value.starts_with("〇"))
    return "chinese";
  return value;
}

// fo:border's line ("0.06pt double #ff0000") as the notation calls it.
std::string OdfBorderLine(const std::string& style) {
  if (style == "none" || style == "hidden") return "none";
  if (style == "double" || style == "double-thin") return "double";
  if (style == "dotted") return "dotted";
  if (style == "dashed" || style == "fine-dashed" || style == "dash-dot" || style == "dash-dot-dot")
    return "dashed";
  return "single";
}

// The text of a shape's paragraphs (its geometry holds none).
void AppendText(pugi::xml_node node, std::string& text) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata) {
      if (text.size() < 4096) text += child.value();
    } else if (child.type() == pugi::node_element && !Is(child, "enhanced-geometry")) {
      AppendText(child, text);
    }
  }
}

class MasterPageMarks {
 public:
  MasterPageMarks(const OdfStyles& styles, bool header, TextDocument& doc)
      : styles_(styles), header_(header), doc_(doc) {}

  void Walk(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (Is(child, "page-number")) {
        if (doc_.page_numbers.size() < kMaxPageMarks)
          doc_.page_numbers.push_back({header_, OdfNumberFormat(AttrText(child, "num-format"))});
        continue;
      }
      if (header_ && IsOdfTextWatermark(child)) {
        std::string text;
        AppendText(child, text);
        Add({false, textnum::Trim(text)});
        continue;
      }
      if (header_ && Is(child, "frame") && Child(child, "image") && BehindText(child)) {
        Add({true, ""});
        continue;
      }
      Walk(child);
    }
  }

 private:
  void Add(Watermark mark) {
    if (doc_.watermarks.size() < kMaxPageMarks) doc_.watermarks.push_back(std::move(mark));
  }

  // A picture in the header is a watermark when it runs behind the text
  // (or is Word's watermark read by LibreOffice).
  bool BehindText(pugi::xml_node frame) const {
    if (AttrText(frame, "name").starts_with("WordPictureWatermark")) return true;
    std::string through;
    for (pugi::xml_node style : styles_.Chain("graphic", AttrText(frame, "style-name"))) {
      const std::string value = AttrText(Child(style, "graphic-properties"), "run-through");
      if (!value.empty()) through = value;
    }
    return through == "background";
  }

  const OdfStyles& styles_;
  bool header_;
  TextDocument& doc_;
};

// The value of a properties attribute through a style's parents (the
// nearest wins); "" when none sets it.
std::string Inherited(const std::vector<pugi::xml_node>& chain, const char* properties,
                      const char* attribute) {
  std::string value;
  for (pugi::xml_node style : chain) {
    const std::string own = AttrText(Child(style, properties), attribute);
    if (!own.empty()) value = own;
  }
  return value;
}

}  // namespace

// LibreOffice's Format > Watermark writes a fontwork shape named
// PowerPlusWaterMarkObject into the header.
bool IsOdfTextWatermark(pugi::xml_node shape) {
  if (!Is(shape, "custom-shape")) return false;
  const std::string type = AttrText(Child(shape, "enhanced-geometry"), "type");
  return type.starts_with("fontwork") ||
         AttrText(shape, "name").starts_with("PowerPlusWaterMarkObject");
}

void ReadOdfPageMarks(pugi::xml_node properties, PageSetup& page) {
  for (const char* side :
       {"border", "border-top", "border-left", "border-bottom", "border-right"}) {
    const std::string value = AttrText(properties, side);
    if (value.empty()) continue;
    std::string line = "none", color;
    bool width = true;
    std::size_t at = 0;
    while (at < value.size()) {
      const std::size_t end = std::min(value.find(' ', at), value.size());
      const std::string word = value.substr(at, end - at);
      if (word.starts_with("#")) {
        color = ColorHex(word.substr(1)).value_or("");
      } else if (!word.empty() && (word[0] == '.' || (word[0] >= '0' && word[0] <= '9'))) {
        width = LengthPoints(word).value_or(1) > 0;
      } else if (!word.empty()) {
        line = OdfBorderLine(word);
      }
      at = end + 1;
    }
    if (!width) line = "none";
    page.border = line;
    if (line == "none") continue;
    page.border_color = color.empty() ? "000000" : color;
    break;
  }
  const std::string format = AttrText(properties, "num-format");
  if (!format.empty()) page.number_format = OdfNumberFormat(format);
}

std::optional<DropCap> OdfDropCap(const OdfStyles& styles, const std::string& paragraph_style,
                                  const std::string& text, const RunFormat& base) {
  pugi::xml_node drop;
  for (pugi::xml_node style : styles.Chain("paragraph", paragraph_style)) {
    if (pugi::xml_node own = Child(Child(style, "paragraph-properties"), "drop-cap")) drop = own;
  }
  // One line (or none) drops nothing.
  const int lines = Attr(drop, "lines").as_int(1);
  if (!drop || lines < 2 || AttrText(drop, "length") == "0") return std::nullopt;
  DropCap cap;
  cap.lines = std::min(lines, 100);
  cap.distance_pt = LengthPoints(AttrText(drop, "distance"));
  RunFormat letter = base;
  const std::string letter_style = AttrText(drop, "style-name");
  if (!letter_style.empty()) Overlay(letter, styles.Run("text", letter_style));
  cap.font = FirstLetterFont(text, letter);
  return cap;
}

void ReadOdfMasterPageMarks(const OdfStyles& styles, pugi::xml_node master, TextDocument& doc) {
  for (pugi::xml_node part = master.first_child(); part; part = part.next_sibling()) {
    if (part.type() != pugi::node_element) continue;
    const std::string local = LocalName(part.name());
    const bool header = local.starts_with("header");
    if (header || local.starts_with("footer")) MasterPageMarks(styles, header, doc).Walk(part);
  }
}

std::optional<int> OdfFirstPageNumber(const OdfStyles& styles, pugi::xml_node office_text) {
  // The first paragraph or table of the text, inside sections and lists.
  pugi::xml_node first;
  std::vector<pugi::xml_node> open{office_text.first_child()};
  while (!first && !open.empty()) {
    pugi::xml_node& at = open.back();
    if (!at) {
      open.pop_back();
      continue;
    }
    pugi::xml_node node = at;
    at = at.next_sibling();
    if (Is(node, "p") || Is(node, "h") || Is(node, "table")) {
      first = node;
    } else if (Is(node, "section") || Is(node, "list") || Is(node, "list-item") ||
               Is(node, "list-header")) {
      open.push_back(node.first_child());
    }
  }
  if (!first) return std::nullopt;
  const bool table = Is(first, "table");
  const std::string number =
      Inherited(styles.Chain(table ? "table" : "paragraph", AttrText(first, "style-name")),
                table ? "table-properties" : "paragraph-properties", "page-number");
  const auto value = Number(number);  // "auto": the pages run on
  if (!value || *value < 0 || *value > 1000000) return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace pingfen::office
