/*
 * Turns the animation presets of both formats into one set of English names, and those into
 * Chinese for notes. A raw preset class first becomes a kind, and the kind then decides which
 * table the preset number or id is looked up in. ODF entrances and exits are mapped to
 * PowerPoint's number and named through PptxEffect, so both formats meet in the same row. The
 * alias tables lead from the words of a check to these same names, so a name changed in one place
 * has to change in the other.
 */
#include "office/slide_effects.h"

#include <cstring>

namespace pingfen::office {
namespace {

// One row serves an entrance and its exit, and also links the ODF id to the PowerPoint number.
struct Preset {
  // The numbers have gaps, such as 27 to 29, so rows are found by scanning and not by index.
  int id;
  // Also matched against exit ids that share the entrance's stem, such as "ooo-exit-wipe".
  const char* odf;       // the ODF id after "ooo-entrance-"
  const char* entrance;  // the name as an entrance
  const char* exit;      // the name as an exit
};

// PowerPoint's entrance and exit presets share their numbers.
constexpr Preset kPresets[] = {
    {1, "appear", "appear", "disappear"},
    {2, "fly-in", "fly-in", "fly-out"},
    {3, "venetian-blinds", "blinds", "blinds-out"},
    {4, "box", "box", "box-out"},
    {5, "checkerboard", "checkerboard", "checkerboard-out"},
    {6, "circle", "circle", "circle-out"},
    {7, "fly-in-slow", "crawl-in", "crawl-out"},
    {8, "diamond", "diamond", "diamond-out"},
    {9, "dissolve-in", "dissolve-in", "dissolve-out"},
    {10, "fade-in", "fade", "fade-out"},
    {11, "flash-once", "flash-once", "flash-once-out"},
    {12, "peek-in", "peek-in", "peek-out"},
    {13, "plus", "plus", "plus-out"},
    {14, "random-bars", "random-bars", "random-bars-out"},
    {15, "spiral-in", "spiral-in", "spiral-out"},
    {16, "split", "split", "split-out"},
    {17, "stretchy", "stretch", "stretch-out"},
    {18, "diagonal-squares", "strips", "strips-out"},
    {19, "swivel", "swivel", "swivel-out"},
    {20, "wedge", "wedge", "wedge-out"},
    {21, "wheel", "wheel", "wheel-out"},
    {22, "wipe", "wipe", "wipe-out"},
    {23, "zoom", "zoom", "zoom-out"},
    {24, "random", "random", "random-out"},
    {25, "boomerang", "boomerang", "boomerang-out"},
    {26, "bounce", "bounce", "bounce-out"},
    {30, "float", "float", "float-out"},
    {37, "rise-up", "rise-up", "sink-down"},
    {42, "ascend", "float-in", "float-up-out"},
    {53, "fade-in-and-zoom", "fade-zoom", "fade-zoom-out"},
};

// ODF's exit ids that are not "ooo-exit-" and the entrance's stem.
constexpr std::pair<const char*, int> kOdfExits[] = {
    {"disappear", 1},   {"fly-out", 2},      {"fade-out", 10}, {"dissolve", 9},  {"peek-out", 12},
    {"spiral-out", 15}, {"fly-out-slow", 7}, {"descend", 42},  {"sink-down", 37}};

// Emphasis needs a table of its own because its numbers overlap the entrances': 1 is fill-color
// here but appear there.
struct Emphasis {
  int id;
  const char* odf;  // after "ooo-emphasis-"
  const char* name;
};

// The ODF stem and the name differ only for number 6, grow-and-shrink against grow-shrink.
constexpr Emphasis kEmphases[] = {
    {1, "fill-color", "fill-color"},
    {2, "font", "font"},
    {3, "font-color", "font-color"},
    {4, "font-size", "font-size"},
    {5, "font-style", "font-style"},
    {6, "grow-and-shrink", "grow-shrink"},
    {7, "line-color", "line-color"},
    {8, "spin", "spin"},
    {9, "transparency", "transparency"},
    {32, "teeter", "teeter"},
    {35, "blink", "blink"},
};

// Keeps a preset without a row distinguishable and checkable: entrance 31 becomes "entrance-31".
std::string Unnamed(const std::string& kind, int id) { return kind + "-" + std::to_string(id); }

// The number of the ODF id's stem among the entrances, or 0.
int EntranceNumber(const std::string& stem) {
  for (const Preset& preset : kPresets) {
    if (stem == preset.odf) return preset.id;
  }
  // No row has number 0, so callers can test the result as a condition.
  return 0;
}

}  // namespace

// Classes other than these four give an empty kind.
std::string PptxEffectKind(const std::string& preset_class) {
  if (preset_class == "entr") return "entrance";
  if (preset_class == "exit") return "exit";
  if (preset_class == "emph") return "emphasis";
  if (preset_class == "path") return "path";
  return "";
}

// ODF's words already are the kind names, except motion-path.
std::string OdfEffectKind(const std::string& preset_class) {
  if (preset_class == "entrance" || preset_class == "exit" || preset_class == "emphasis")
    return preset_class;
  if (preset_class == "motion-path") return "path";
  return "";
}

// The kind is settled before the number is looked at. A path with number 42 is just "path", not
// float-in, which is 42 among the entrances.
std::string PptxEffect(const std::string& kind, int id) {
  if (kind == "path") return "path";
  if (kind == "emphasis") {
    for (const Emphasis& e : kEmphases) {
      if (e.id == id) return e.name;
    }
    return Unnamed(kind, id);
  }
  for (const Preset& preset : kPresets) {
    // Only "exit" selects the exit column; another kind that gets this far reads the entrance
    // column.
    if (preset.id == id) return kind == "exit" ? preset.exit : preset.entrance;
  }
  return Unnamed(kind, id);
}

// Gives the shared name if the stem is known, the kind and the stem if only the prefix is
// ("ooo-emphasis-xyz" becomes "emphasis-xyz"), and otherwise the id unchanged.
std::string OdfEffect(const std::string& kind, const std::string& preset_id) {
  if (kind == "path") return "path";
  auto stem = [&](const char* prefix) {
    // rfind from position 0 can match only at the start. The stem is empty both when the prefix is
    // absent and when nothing follows it.
    return preset_id.rfind(prefix, 0) == 0 ? preset_id.substr(std::strlen(prefix)) : "";
  };
  if (kind == "emphasis") {
    const std::string s = stem("ooo-emphasis-");
    for (const Emphasis& e : kEmphases) {
      if (s == e.odf) return e.name;
    }
    return s.empty() ? preset_id : "emphasis-" + s;
  }
  if (kind == "exit") {
    const std::string s = stem("ooo-exit-");
    // Exits with a stem of their own: "ooo-exit-descend" gives 42 and so float-up-out.
    for (const auto& [name, id] : kOdfExits) {
      if (s == name) return PptxEffect(kind, id);
    }
    // The other exits reuse the entrance's stem: "ooo-exit-wipe" gives 22 and so wipe-out.
    if (const int id = EntranceNumber(s)) return PptxEffect(kind, id);
    return s.empty() ? preset_id : "exit-" + s;
  }
  const std::string s = stem("ooo-entrance-");
  if (const int id = EntranceNumber(s)) return PptxEffect(kind, id);
  return s.empty() ? preset_id : "entrance-" + s;
}

// Takes both formats' words. Node types of mere containers, such as mainSeq or timing-root, give
// an empty string.
std::string EffectTrigger(const std::string& node_type) {
  if (node_type == "clickEffect" || node_type == "on-click") return "on-click";
  if (node_type == "withEffect" || node_type == "with-previous") return "with-previous";
  if (node_type == "afterEffect" || node_type == "after-previous") return "after-previous";
  return "";
}

// Where two Chinese words share a name, the first is the one notes use: fade is reported as 淡入,
// though 淡化 is accepted too. Some exits, such as blinds-out, have no Chinese word here.
const Aliases kEffectAliases = {
    {"出现", "appear"},
    {"飞入", "fly-in"},
    {"百叶窗", "blinds"},
    {"盒状", "box"},
    {"棋盘", "checkerboard"},
    {"圆形扩展", "circle"},
    {"缓慢进入", "crawl-in"},
    {"菱形", "diamond"},
    {"向内溶解", "dissolve-in"},
    {"淡入", "fade"},
    {"淡化", "fade"},
    {"闪烁一次", "flash-once"},
    {"切入", "peek-in"},
    {"十字形扩展", "plus"},
    {"随机线条", "random-bars"},
    {"螺旋飞入", "spiral-in"},
    {"劈裂", "split"},
    {"伸展", "stretch"},
    {"阶梯状", "strips"},
    {"旋转", "swivel"},
    {"楔入", "wedge"},
    {"轮子", "wheel"},
    {"擦除", "wipe"},
    {"缩放", "zoom"},
    {"随机效果", "random"},
    {"飞旋", "boomerang"},
    {"弹跳", "bounce"},
    {"浮动", "float"},
    {"升起", "rise-up"},
    {"浮入", "float-in"},
    {"淡出式缩放", "fade-zoom"},
    {"消失", "disappear"},
    {"飞出", "fly-out"},
    {"淡出", "fade-out"},
    {"向外溶解", "dissolve-out"},
    {"切出", "peek-out"},
    {"螺旋飞出", "spiral-out"},
    {"缓慢移出", "crawl-out"},
    {"浮出", "float-up-out"},
    {"擦除（退出）", "wipe-out"},
    {"缩放（退出）", "zoom-out"},
    {"劈裂（退出）", "split-out"},
    {"填充颜色", "fill-color"},
    {"更改字体", "font"},
    {"字体颜色", "font-color"},
    {"更改字号", "font-size"},
    {"更改字形", "font-style"},
    {"放大/缩小", "grow-shrink"},
    {"线条颜色", "line-color"},
    {"陀螺旋", "spin"},
    {"透明", "transparency"},
    {"跷跷板", "teeter"},
    {"闪烁", "blink"},
    {"动作路径", "path"},
    {"路径", "path"},
};

// 动作路径 is in the effects' table too and means path in both, so it does not matter which is asked
// first.
const Aliases kEffectKindAliases = {
    {"进入", "entrance"}, {"退出", "exit"}, {"强调", "emphasis"}, {"动作路径", "path"}};

// The right-hand names must equal what EffectTrigger returns.
const Aliases kTriggerAliases = {{"单击时", "on-click"},
                                 {"与上一动画同时", "with-previous"},
                                 {"上一动画之后", "after-previous"}};

const Aliases kSpeedAliases = {{"慢速", "slow"}, {"中速", "medium"}, {"快速", "fast"}};

std::string EffectName(const std::string& word) {
  const std::string kind = Canonical(word, kEffectKindAliases);
  const std::string kind_name = ChineseName(kind, kEffectKindAliases);
  // An unchanged name means the word is no kind, so it is looked up as an effect next.
  if (kind_name != kind) return kind_name;
  // Going through the English name first brings synonyms together: 淡化 becomes fade and then 淡入.
  return ChineseName(Canonical(word, kEffectAliases), kEffectAliases);
}

}  // namespace pingfen::office
