// What report.html and the examinees' pages share: the style sheet (inline:
// the pages load nothing), number texts and the names of options.
#pragma once

#include <optional>
#include <string>

#include "batch/examinee_result.h"

namespace pingfen::batch {

extern const char* const kPageStyle;

// The start of a self-contained page up to the opening <body>: UTF-8, a
// policy that allows nothing but its own inline style, the escaped title.
std::string PageStart(const std::string& title);

std::string Fixed(double value, int decimals);                           // "%.*f"
std::string Percent(double share);                                       // 0.725 -> "72.5%"
std::string Optional(const std::optional<double>& value, int decimals);  // "—" for none
// A figure with its label, escaped.
std::string Card(const std::string& label, const std::string& value);

bool IsTrueFalse(const QuestionResult& question);
// "A", "B", … for choice options, "对" and "错" for true/false; "未答" for 0.
std::string OptionName(int bit, bool true_false);
// The letters of an answer's option bits ("AC"); "—" for none.
std::string AnswerName(int bits, bool true_false);

}  // namespace pingfen::batch
