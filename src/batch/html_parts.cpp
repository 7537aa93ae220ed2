/*
 * Makes the HTML and text fragments that pages are put together from. PageStart and Card escape
 * the text they are given, whereas the number and option functions return plain text. Answers
 * travel as option bits: AnswerName takes them apart and hands OptionName one bit at a time.
 */
#include "batch/html_parts.h"

#include <cstdio>

#include "textnum/textnum.h"

namespace pingfen::batch {

// Goes unescaped into the <style> element, so it must not contain a closing style tag. The page's
// policy also blocks anything this sheet would load, such as images or fonts by URL. The print
// rules keep background colours, because flags have white text.
const char* const kPageStyle = R"(
body{font-family:"Noto Sans CJK SC","Noto Sans SC","WenQuanYi Micro Hei",sans-serif;margin:24px;color:#222;background:#fff}
h1{font-size:24px;margin:0 0 4px}h2{font-size:20px;margin:28px 0 8px;border-bottom:2px solid #2f5d9e;padding-bottom:4px}
h3{font-size:16px;margin:18px 0 6px}p.meta{color:#555;margin:0 0 12px}
table{border-collapse:collapse;margin:6px 0 12px;font-size:14px}
th,td{border:1px solid #ccc;padding:4px 8px;text-align:right}th{background:#eef3fa}
td.text,th.text{text-align:left}
.flag{display:inline-block;padding:0 6px;border-radius:3px;margin-right:4px;font-size:12px;color:#fff}
.easy{background:#b35c00}.hard{background:#c23b22}.weak{background:#7a5aa6}.none{background:#666}
.negative{background:#8b0000}
table.options td{white-space:nowrap}table.options small{color:#555;margin-left:3px}
td.key,span.key{background:#e3f4e1;color:#1b5e20;font-weight:bold}
td.lure,span.lure{background:#fde4e1;color:#8b0000}
ul.notes{margin:0;padding-left:1.2em}
p.warning{border-left:4px solid #c23b22;background:#fdf0ee;padding:6px 10px}
dl.formulas dt{font-weight:bold;margin-top:6px}dl.formulas dd{margin:2px 0 0 1.5em;color:#333}
@media print{*{-webkit-print-color-adjust:exact;print-color-adjust:exact}body{margin:0}
h2{break-after:avoid}table,svg{break-inside:avoid}}
.cards{display:flex;flex-wrap:wrap;gap:10px;margin:8px 0}
.card{border:1px solid #ccd;border-radius:6px;padding:8px 14px;min-width:90px;background:#f7f9fc}
.card b{display:block;font-size:20px}.card span{color:#555;font-size:13px}
svg text{font-family:inherit;font-size:12px;fill:#333}
)";

// Leaves <body> and <html> open; the caller has to close them.
std::string PageStart(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
         "'unsafe-inline'\"><title>" +
         textnum::EscapeMarkup(title) + "</title><style>" + kPageStyle + "</style></head><body>\n";
}

// Text longer than 63 characters is cut to fit the buffer, never written past it.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Percent(double share) { return Fixed(share * 100, 1) + "%"; }
// Only a missing value gives the dash; a value of 0 is printed as a number.
std::string Optional(const std::optional<double>& value, int decimals) {
  return value ? Fixed(*value, decimals) : "—";
}

std::string Card(const std::string& label, const std::string& value) {
  return "<div class=\"card\"><b>" + textnum::EscapeMarkup(value) + "</b><span>" +
         textnum::EscapeMarkup(label) + "</span></div>";
}

// Types 1 and 11 are the choice types here; whatever else is marked objective counts as
// true/false.
bool IsTrueFalse(const QuestionResult& question) {
  return question.objective_choice && question.type_id != 1 && question.type_id != 11;
}

// Expects 0 or a single positive bit. The loop finds the highest set bit: for 4 the index stops at
// 2, which gives "C". For true/false, 1 is "对" and any other non-zero value "错".
std::string OptionName(int bit, bool true_false) {
  if (bit == 0) return "未答";
  if (true_false) return bit == 1 ? "对" : "错";
  int index = 0;
  while ((bit >> (index + 1)) != 0) ++index;
  return std::string(1, static_cast<char>('A' + index));
}

// Looks at the low 16 bits, lowest first, so letters come out in order: 5 is 1 + 4 and gives "AC".
std::string AnswerName(int bits, bool true_false) {
  std::string text;
  for (int k = 0; k < 16; ++k) {
    if ((bits & (1 << k)) != 0) text += OptionName(1 << k, true_false);
  }
  return text.empty() ? "—" : text;
}

}  // namespace pingfen::batch
