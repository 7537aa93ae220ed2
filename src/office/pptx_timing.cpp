// PowerPoint's animations: every effect node of p:timing (a p:cTn with a
// presetClass) in document order, which is the order they play; its
// target is the p:spTgt its behaviours name.
#include "office/pptx_objects.h"
#include "office/slide_effects.h"
#include "office/values.h"
#include "office/xml_names.h"

namespace pingfen::office {

void ReadPptxAnimations(pugi::xml_node timing, const std::map<std::string, int>& ids,
                        WorkBudget& budget, Slide& slide) {
  ForEachElement(timing, [&](pugi::xml_node node) {
    if (!Is(node, "cTn") || !Attr(node, "presetClass")) return;
    if (!budget.Spend(sizeof(SlideAnimation))) return;
    const std::string kind = PptxEffectKind(AttrText(node, "presetClass"));
    if (kind.empty()) return;
    SlideAnimation animation;
    animation.kind = kind;
    const auto id = Number(AttrText(node, "presetID"));
    const bool known = id && *id >= 0 && *id < 1000;
    animation.effect = PptxEffect(kind, known ? static_cast<int>(*id) : 0);
    animation.trigger = EffectTrigger(AttrText(node, "nodeType"));
    auto target = ids.find(AttrText(Descendant(node, "spTgt"), "spid"));
    if (target != ids.end()) animation.shape = target->second;
    slide.animations.push_back(std::move(animation));
  });
}

}  // namespace pingfen::office
