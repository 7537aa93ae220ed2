// ODF's animations and transition timing: the effects are the anim:par
// nodes with a presentation:preset-class below the page's timing root, in
// document order (the order they play), each aimed at the shape its first
// smil:targetElement names; the transition lasts as long as the timing
// root's own anim:transitionFilter, its speed is the drawing-page style's.
#include "office/odp_objects.h"
#include "office/slide_effects.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

pugi::xml_node TimingRoot(pugi::xml_node page) {
  for (pugi::xml_node par = page.first_child(); par; par = par.next_sibling()) {
    if (Is(par, "par") && AttrText(par, "node-type") == "timing-root") return par;
  }
  return {};
}

// A SMIL clock value: "0.5s", "500ms", "2" (seconds), "PT2S".
std::optional<double> ClockSeconds(const std::string& value) {
  if (value.rfind("PT", 0) == 0) return IsoDurationSeconds(value);
  std::string number = value;
  double scale = 1;
  if (number.ends_with("ms")) {
    number.resize(number.size() - 2);
    scale = 0.001;
  } else if (number.ends_with("s")) {
    number.pop_back();
  }
  if (!textnum::IsNumeric(number)) return std::nullopt;
  return textnum::LeadingNumber(number) * scale;
}

}  // namespace

void ReadOdpAnimations(pugi::xml_node page, const std::map<std::string, int>& ids,
                       WorkBudget& budget, Slide& slide) {
  ForEachElement(TimingRoot(page), [&](pugi::xml_node node) {
    if (!Is(node, "par") || !Attr(node, "preset-class")) return;
    if (!budget.Spend(sizeof(SlideAnimation))) return;
    const std::string kind = OdfEffectKind(AttrText(node, "preset-class"));
    if (kind.empty()) return;
    SlideAnimation animation;
    animation.kind = kind;
    animation.effect = OdfEffect(kind, AttrText(node, "preset-id"));
    animation.trigger = EffectTrigger(AttrText(node, "node-type"));
    pugi::xml_node target = node.find_node(
        [](pugi::xml_node n) { return static_cast<bool>(Attr(n, "targetElement")); });
    if (auto shape = ids.find(AttrText(target, "targetElement")); shape != ids.end())
      animation.shape = shape->second;
    slide.animations.push_back(std::move(animation));
  });
}

void ReadOdpTransitionTiming(pugi::xml_node page, const OdfStyles& styles, Slide& slide) {
  const auto chain = styles.Chain("drawing-page", AttrText(page, "style-name"));
  for (pugi::xml_node style : chain) {
    pugi::xml_node props = Child(style, "drawing-page-properties");
    const std::string speed = AttrText(props, "transition-speed");
    if (!speed.empty()) slide.transition_speed = speed;
  }
  for (pugi::xml_node par = TimingRoot(page).first_child(); par; par = par.next_sibling()) {
    pugi::xml_node filter = Child(par, "transitionFilter");
    if (!Is(par, "par") || !filter || Attr(filter, "targetElement")) continue;
    slide.transition_seconds = ClockSeconds(AttrText(filter, "dur"));
  }
}

}  // namespace pingfen::office
