// Animation effects by one name whichever suite wrote them: PowerPoint's
// preset class and number (p:cTn presetClass / presetID) and ODF's preset
// ids (presentation:preset-id "ooo-entrance-fly-in") meet here.
#pragma once

#include <string>

#include "office/grade_common.h"

namespace pingfen::office {

// The kind of effect: entrance, exit, emphasis or path ("" for none).
std::string PptxEffectKind(const std::string& preset_class);  // entr, exit, emph, path
std::string OdfEffectKind(const std::string& preset_class);   // entrance, ..., motion-path

// The effect's name: fly-in, fade, wipe, ... for entrances, fly-out,
// fade-out, wipe-out, ... for exits, spin, grow-shrink, ... for emphasis,
// path for any motion path; "<kind>-<number>" for a PowerPoint preset
// without a name here.
std::string PptxEffect(const std::string& kind, int preset_id);
std::string OdfEffect(const std::string& kind, const std::string& preset_id);

// When an effect starts: on-click, with-previous or after-previous (from
// PowerPoint's clickEffect / withEffect / afterEffect or ODF's node types).
std::string EffectTrigger(const std::string& node_type);

// The names a check may give effects, kinds and triggers: the Chinese
// interface's first (used in notes), then English ones.
extern const Aliases kEffectAliases, kEffectKindAliases, kTriggerAliases;
// Transition speeds: slow, medium, fast.
extern const Aliases kSpeedAliases;

// The Chinese name of an effect or kind a check names ("fly-in" -> 飞入).
std::string EffectName(const std::string& word);

}  // namespace pingfen::office
