// The question types (I_TypeID) whose number has a fixed meaning. Every
// other type is routed by its name (C_TestStyle) and graded by the external
// program the type names.
#pragma once

#include <cstdint>

namespace pingfen::engine::qtype {

inline constexpr std::int16_t kChoice = 1;
inline constexpr std::int16_t kEnglishTyping = 2;     // result file "engl000.log"
inline constexpr std::int16_t kChineseTyping = 3;     // result file "chin000.log"
inline constexpr std::int16_t kWindowsOperation = 4;  // conventions run by WindowsOperations
inline constexpr std::int16_t kInternet = 7;          // shown as "上网题" at level 1
inline constexpr std::int16_t kInternetMail = 8;      // shown as "上网题" at level 1
inline constexpr std::int16_t kMultipleChoice = 11;
inline constexpr std::int16_t kTyping = 12;       // result file "type000.log"
inline constexpr std::int16_t kFillIn = 26;       // "填空题"
inline constexpr std::int16_t kTrueFalse = 27;    // "是非题"; answers -1 (true), 0 (false)
inline constexpr std::int16_t kProgramming = 44;  // level-2 parts named "程序…"

constexpr bool IsChoice(std::int16_t type) { return type == kChoice || type == kMultipleChoice; }
constexpr bool IsTyping(std::int16_t type) {
  return type == kEnglishTyping || type == kChineseTyping || type == kTyping;
}

}  // namespace pingfen::engine::qtype
