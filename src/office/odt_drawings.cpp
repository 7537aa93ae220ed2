// ODF drawings of a text: draw:frame with draw:image (a picture) or
// draw:text-box, draw:custom-shape with text (fontwork when its geometry is
// a text path; Word's text boxes come back from LibreOffice as such shapes).
// The wrap: text:anchor-type "as-char" is inline, else the graphic style's
// style:wrap, style:wrap-contour(-mode) and style:run-through.
#include "office/table_readers.h"
#include "office/values.h"
#include "office/xml_names.h"

namespace pingfen::office {
namespace {

std::string Property(const std::vector<pugi::xml_node>& chain, const char* name) {
  std::string value;
  for (pugi::xml_node style : chain) {
    if (pugi::xml_attribute a = Attr(Child(style, "graphic-properties"), name)) value = a.value();
  }
  return value;
}

std::string Wrap(pugi::xml_node shape, const OdfStyles& styles) {
  if (AttrText(shape, "anchor-type") == "as-char") return "inline";
  const auto chain = styles.Chain("graphic", AttrText(shape, "style-name"));
  const std::string wrap = Property(chain, "wrap");
  if (wrap == "none") return "top-bottom";
  if (wrap == "run-through") {
    return Property(chain, "run-through") == "background" ? "behind" : "front";
  }
  if (wrap.empty()) return "";
  if (Property(chain, "wrap-contour") == "true") {
    return Property(chain, "wrap-contour-mode") == "full" ? "through" : "tight";
  }
  return "square";  // parallel, dynamic, left, right, biggest
}

// The characters of a paragraph in order, not those of frames or notes in it.
void Characters(pugi::xml_node node, std::string& text) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata) {
      text += child.value();
    } else if (Is(child, "s")) {
      text += ' ';
    } else if (Is(child, "tab")) {
      text += '\t';
    } else if (child.type() == pugi::node_element && !Is(child, "frame") &&
               !Is(child, "custom-shape") && !Is(child, "note")) {
      Characters(child, text);
    }
  }
}

// The text of a box's paragraphs, one line each.
std::string ShapeText(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (Is(child, "p") || Is(child, "h")) {
      if (!text.empty()) text += '\n';
      Characters(child, text);
    } else if (Is(child, "list") || Is(child, "list-item") || Is(child, "section")) {
      const std::string inner = ShapeText(child);
      if (!inner.empty()) text += (text.empty() ? "" : "\n") + inner;
    }
  }
  return text;
}

}  // namespace

void ReadOdfDrawing(pugi::xml_node shape, const OdfStyles& styles, std::vector<Drawing>& drawings,
                    WorkBudget& budget) {
  Drawing drawing;
  if (Is(shape, "frame")) {
    if (Child(shape, "image")) {
      drawing.type = Drawing::Type::kPicture;
    } else if (pugi::xml_node box = Child(shape, "text-box")) {
      drawing.type = Drawing::Type::kTextBox;
      drawing.text = ShapeText(box);
    } else {
      return;  // an object, a chart
    }
  } else if (Is(shape, "custom-shape")) {
    drawing.text = ShapeText(shape);
    if (Attr(Child(shape, "enhanced-geometry"), "text-path").as_bool()) {
      drawing.type = Drawing::Type::kWordArt;
    } else if (!drawing.text.empty()) {
      drawing.type = Drawing::Type::kTextBox;
    } else {
      return;
    }
  } else {
    return;
  }
  drawing.width_pt = LengthPoints(AttrText(shape, "width"));
  drawing.height_pt = LengthPoints(AttrText(shape, "height"));
  drawing.wrap = Wrap(shape, styles);
  if (budget.Spend(sizeof drawing + drawing.text.size())) drawings.push_back(std::move(drawing));
}

}  // namespace pingfen::office
