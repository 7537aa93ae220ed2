// Word's drawings: DrawingML (wp:inline or wp:anchor with its wrap element,
// pic:pic pictures, wps:wsp text boxes, WordArt as a text warp or as a box
// whose text has Word 2010's text effects) and VML (v:shape with
// v:imagedata, v:textbox or v:textpath; the wrap in w10:wrap, else in its
// style's position and z-index).
#include "office/table_readers.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

constexpr double kEmuPerPoint = 12700;

std::optional<double> Emu(pugi::xml_node node, const char* name) {
  return PointsAttr(node, name, kEmuPerPoint);
}

std::string AnchorWrap(pugi::xml_node anchor) {
  if (Is(anchor, "inline")) return "inline";
  for (pugi::xml_node child = anchor.first_child(); child; child = child.next_sibling()) {
    if (Is(child, "wrapSquare")) return "square";
    if (Is(child, "wrapTight")) return "tight";
    if (Is(child, "wrapThrough")) return "through";
    if (Is(child, "wrapTopAndBottom")) return "top-bottom";
    if (Is(child, "wrapNone")) return Attr(anchor, "behindDoc").as_bool() ? "behind" : "front";
  }
  return "";
}

// The text of a w:txbxContent, one line per paragraph, and whether its runs
// carry Word 2010's WordArt text effects (w14:textFill, w14:textOutline).
// A drawing inside it is not entered: it is read when its paragraph is, so
// every element is visited once however deep boxes nest.
void BoxText(pugi::xml_node node, std::string& text, bool* text_effects) {
  for (pugi::xml_node element = node.first_child(); element; element = element.next_sibling()) {
    if (element.type() != pugi::node_element) continue;
    const char* local = LocalName(element.name());
    if (SameText(local, "drawing") || SameText(local, "pict") || SameText(local, "object") ||
        SameText(local, "AlternateContent"))
      continue;
    if (SameText(local, "t")) {
      text += element.text().get();
    } else if (SameText(local, "textFill") || SameText(local, "textOutline")) {
      *text_effects = true;
    } else {
      if (SameText(local, "p") && !text.empty() && text.back() != '\n') text += '\n';
      BoxText(element, text, text_effects);
    }
  }
}

std::string BoxText(pugi::xml_node content, bool* text_effects, WorkBudget& budget) {
  std::string text;
  BoxText(content, text, text_effects);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (!budget.Spend(text.size())) text.clear();
  return text;
}

void Add(Drawing drawing, std::vector<Drawing>& drawings, WorkBudget& budget) {
  if (budget.Spend(sizeof(Drawing) + drawing.text.size())) drawings.push_back(std::move(drawing));
}

// The pictures and boxes of a graphic (a group's members each on its own,
// sized by their own extent); a box's own drawings are met when its
// paragraphs are read.
void GraphicItems(pugi::xml_node node, const Drawing& frame, bool top, std::vector<Drawing>& out,
                  WorkBudget& budget) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const bool picture = Is(child, "pic");
    const bool shape = Is(child, "wsp");
    if (!picture && !shape) {
      if (!Is(child, "txbxContent")) GraphicItems(child, frame, false, out, budget);
      continue;
    }
    Drawing drawing = frame;
    if (!top) {
      pugi::xml_node ext = Child(Child(Child(child, "spPr"), "xfrm"), "ext");
      drawing.width_pt = Emu(ext, "cx");
      drawing.height_pt = Emu(ext, "cy");
    }
    if (shape) {
      pugi::xml_node content = Child(Child(child, "txbx"), "txbxContent");
      const std::string warp = AttrText(Child(Child(child, "bodyPr"), "prstTxWarp"), "prst");
      bool effects = false;
      if (content) drawing.text = BoxText(content, &effects, budget);
      if ((!warp.empty() && warp != "textNoShape") || effects) {
        drawing.type = Drawing::Type::kWordArt;
      } else if (content) {
        drawing.type = Drawing::Type::kTextBox;
      } else {
        continue;  // a drawn shape: neither picture nor box
      }
    }
    Add(std::move(drawing), out, budget);
  }
}

// A VML style's value ("width:141.65pt;height:106.25pt;z-index:-1").
std::string StyleValue(const std::string& style, const std::string& name) {
  std::size_t start = 0;
  while (start < style.size()) {
    std::size_t end = style.find(';', start);
    if (end == std::string::npos) end = style.size();
    const std::string item = style.substr(start, end - start);
    const std::size_t colon = item.find(':');
    if (colon != std::string::npos &&
        textnum::EqualsNoCase(textnum::Trim(item.substr(0, colon)), name))
      return textnum::Trim(item.substr(colon + 1));
    start = end + 1;
  }
  return "";
}

std::string VmlWrap(pugi::xml_node shape, const std::string& style) {
  const bool behind = textnum::LeadingNumber(StyleValue(style, "z-index")) < 0;
  if (pugi::xml_node wrap = Child(shape, "wrap")) {
    const std::string type = AttrText(wrap, "type");
    if (type == "square") return "square";
    if (type == "tight") return "tight";
    if (type == "through") return "through";
    if (type == "topAndBottom") return "top-bottom";
    return behind ? "behind" : "front";
  }
  if (StyleValue(style, "position") != "absolute") return "inline";
  return behind ? "behind" : "front";
}

void VmlShapes(pugi::xml_node node, std::vector<Drawing>& drawings,
               std::vector<std::string>& loose_texts, WorkBudget& budget) {
  for (pugi::xml_node shape = node.first_child(); shape; shape = shape.next_sibling()) {
    if (shape.type() != pugi::node_element || Is(shape, "shapetype")) continue;
    if (Is(shape, "group")) {
      VmlShapes(shape, drawings, loose_texts, budget);
      continue;
    }
    Drawing drawing;
    const std::string style = AttrText(shape, "style");
    drawing.width_pt = LengthPoints(StyleValue(style, "width"));
    drawing.height_pt = LengthPoints(StyleValue(style, "height"));
    drawing.wrap = VmlWrap(shape, style);
    pugi::xml_node textpath = Child(shape, "textpath");
    pugi::xml_node box = Child(Child(shape, "textbox"), "txbxContent");
    if (textpath && Attr(textpath, "on").as_bool(true)) {
      drawing.type = Drawing::Type::kWordArt;
      drawing.text = AttrText(textpath, "string");
      if (budget.Spend(drawing.text.size())) loose_texts.push_back(drawing.text);
    } else if (box) {
      bool effects = false;
      drawing.text = BoxText(box, &effects, budget);
      drawing.type = Drawing::Type::kTextBox;
    } else if (Child(shape, "imagedata")) {
      drawing.type = Drawing::Type::kPicture;
    } else {
      continue;
    }
    Add(std::move(drawing), drawings, budget);
  }
}

}  // namespace

void ReadWordDrawings(pugi::xml_node node, std::vector<Drawing>& drawings,
                      std::vector<std::string>& loose_texts, WorkBudget& budget) {
  if (!Is(node, "drawing")) {
    VmlShapes(node, drawings, loose_texts, budget);  // w:pict, w:object
    return;
  }
  for (pugi::xml_node anchor = node.first_child(); anchor; anchor = anchor.next_sibling()) {
    if (!Is(anchor, "inline") && !Is(anchor, "anchor")) continue;
    Drawing frame;
    frame.wrap = AnchorWrap(anchor);
    pugi::xml_node extent = Child(anchor, "extent");
    frame.width_pt = Emu(extent, "cx");
    frame.height_pt = Emu(extent, "cy");
    GraphicItems(Child(Child(anchor, "graphic"), "graphicData"), frame, true, drawings, budget);
  }
}

}  // namespace pingfen::office
