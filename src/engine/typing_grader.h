// Typing questions (types 2, 3 and 12). The exam shell's typing exercise
// writes how many characters the examinee typed correctly into a result file
// in the examinee folder; GradeTypingType (graders.h) turns that count into the
// question's score with the rule the typing convention names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pingfen::engine {

// The typing convention "F,T,G,D[,R]" (M_TopicAns).
struct TypingConvention {
  float full_marks = 0.0f;         // F: the scale of the deductions
  std::int16_t text_length = 0;    // T: characters of the text to type
  std::int16_t group_size = 0;     // G: characters per deduction group
  float group_deduction = 0.0f;    // D: points deducted per group
  std::optional<float> min_ratio;  // R: completion ratio rule when above 0
};

// Splits and reads a typing convention. nullopt when it has fewer than four
// fields; throws Error 13 for a field that is not a number and 6 for one out
// of the 16-bit range. An empty fifth field counts as absent.
std::optional<TypingConvention> ParseTypingConvention(std::string_view convention);

// The result file of a typing type ("engl000.log", "chin000.log",
// "type000.log"); empty for any other type.
std::string TypingResultFile(std::int16_t type);

// The first item of a result file (comma-delimited input: up to the first
// comma or line end, quotes allowed) as a 16-bit count. An empty item reads
// as 0. Throws Error 62 when the file holds no item, 13 when the item is not
// a number, 6 when it is out of range.
std::int16_t ReadTypedCount(std::string_view file_text);

// The score for `typed` correct characters out of the question's full score.
// Throws Error 11 for a zero T (ratio rule), G or F (deduction rule) and 6
// when a rounded value leaves its integer range.
float TypingScore(const TypingConvention& convention, std::int16_t type, std::int16_t typed,
                  float full_score);

}  // namespace pingfen::engine
