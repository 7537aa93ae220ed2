// The readable form of a stored standard or examinee answer in the grid's
// answer columns: true/false as 对/错, choice masks as option letters (mapped
// through the shuffled option table when shuffling is on), fill-in blanks
// joined with " 或 " and " 与 ", answer markers removed.
#pragma once

#include <cstdint>
#include <string>

#include "results/grid_sources.h"

namespace pingfen::results {

enum class AnswerColumn { kStandard, kExaminee };

// Question types the grid renders answers for.
inline constexpr int kChoiceType = 1;
inline constexpr int kMultiChoiceType = 11;
inline constexpr int kFillInType = 26;
inline constexpr int kTrueFalseType = 27;
bool IsAnswerType(int type_id);
bool IsChoiceType(int type_id);

// Renders `stored` (Null read as "") of question `question_no` of type
// `type_id`. Deciphers when the "m_answer" group is enciphered; a value that
// does not decipher throws pingfen::Error (the caller leaves the cell empty).
std::string RenderAnswer(const GridSources& sources, int question_no, int type_id,
                         std::string stored, AnswerColumn column);

// The fill-in part alone (blanks "@", alternatives "#", "\" escapes).
std::string RenderFillIn(const std::string& text, AnswerColumn column);

}  // namespace pingfen::results
