// Text and number rules shared by the whole module. Nothing re-implements
// them inline: the leading-number parse, strict numeric reads, rounding
// halves to even, the 16/32-bit ranges, the "##0.##" and shortest-decimal
// texts, and the ANSI code page boundary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "textnum/error.h"

namespace pingfen::textnum {

// --- numbers ---------------------------------------------------------------

// Leading-number parse: skips leading blanks, reads an optional sign, digits,
// an optional decimal part and exponent; stops at the first other character.
// "12abc" -> 12, "abc" -> 0, " 3.5 " -> 3.5, "" -> 0.
double LeadingNumber(std::string_view text);

// True when the whole text (blanks around allowed) is a decimal number, as
// the system's numeric test says; "" is not numeric.
bool IsNumeric(std::string_view text);

// Strict conversion of a whole text; throws Error 13 (type mismatch) when
// the text is not numeric.
double ToNumber(std::string_view text);

// Rounds halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value);

// Integer conversions that round halves to even and throw Error 6
// (overflow) outside the range.
std::int16_t ToInt16(double value);
std::int32_t ToInt32(double value);

// Single-precision arithmetic where the system computes in single.
inline float ToSingle(double value) { return static_cast<float>(value); }

// Shortest decimal text of a single, as the system prints it: at most 7
// significant digits (a single's precision), trailing zeros dropped:
// 2 -> "2", 1.5 -> "1.5", 0.1f -> "0.1", -0.5 -> "-0.5", 1/3 -> "0.3333333".
// No exponent for values within 1e-4..1e15 (outside: "1.5E+16", "1E-05").
std::string SingleText(float value);
// Same for a double, with at most 15 significant digits: 0.1 + 0.2 -> "0.3".
std::string DoubleText(double value);

// Format(value, "##0.##"): at least one integer digit, the decimal point
// always written, at most two decimals (rounded), trailing zero decimals
// dropped: 30 -> "30.", 25.5 -> "25.5", 12.345 -> "12.35", 0.5 -> "0.5".
std::string FormatPattern(double value);
// The same text read back as a number: "##0.##" rounding only (30 -> 30).
double RoundTwoDecimals(double value);

// --- text ------------------------------------------------------------------

std::string Trim(std::string_view text);  // blanks (space, tab) both ends
// Letter case as the system's text functions see it (letter_case.cpp):
// every letter folds to its simple Unicode upper-case form, whatever the
// locale: "é" -> "É", the full-width "ｄｏｃ" -> "ＤＯＣ", "ß" stays "ß".
// Bytes that are not valid UTF-8 are kept and equal only themselves.
std::string ToUpper(std::string_view text);
// True when the texts are equal once upper-cased.
bool EqualsNoCase(std::string_view a, std::string_view b);
// Position (0-based, at or after `from`) of `needle` in `text` ignoring
// letter case; npos when absent. The match may have another length in
// `text` than `needle` has ("ı" matches "I"): `match_length` receives it.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0,
                       std::size_t* match_length = nullptr);
// Only the ASCII letters: for names of the program's own protocols and
// files (settings keys, table names, code page names), never for what an
// examinee or a paper wrote.
std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);
// Text with &, <, >, " and ' written as entities: safe in XML and HTML
// element content and quoted attribute values.
std::string EscapeMarkup(std::string_view text);

// --- code page ---------------------------------------------------------------

// UTF-8 -> bytes in the code page (e.g. "GB18030"). nullopt when a character
// cannot be represented or the input is not valid UTF-8.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8, const std::string& code_page);
// Bytes in the code page -> UTF-8. nullopt when the bytes are not valid.
std::optional<std::string> AnsiToUtf8(std::string_view bytes, const std::string& code_page);
// For texts read in whatever they hold (rich texts): every byte the code page
// cannot read becomes U+FFFD. nullopt only for an unknown code page.
std::optional<std::string> AnsiToUtf8Lossy(std::string_view bytes, const std::string& code_page);
// For texts that must go out whatever they hold (logs): every character the
// code page cannot represent, and every byte that is not valid UTF-8, becomes
// '?'. An unknown code page leaves the UTF-8 bytes as they are.
std::string Utf8ToAnsiLossy(std::string_view utf8, const std::string& code_page);

// Appends the UTF-8 bytes of one code point; a surrogate or a value above
// U+10FFFF, which no UTF-8 text may hold, appends U+FFFD instead.
void AppendUtf8(std::string& out, char32_t code_point);
// Characters of a UTF-8 text (each element one code point's bytes).
std::size_t Utf8Length(std::string_view text);
// 1-based character Mid/Left/Right/InStr on UTF-8 text, as the system's
// string functions count characters. A start of 0 throws Error 5 (invalid
// procedure call), as the system's functions do. A byte that is not valid
// UTF-8 counts as one character.
std::string Mid(std::string_view text, std::size_t start1, std::size_t length = std::string::npos);
std::string Left(std::string_view text, std::size_t length);
std::string Right(std::string_view text, std::size_t length);
// 1-based character position of `needle` at or after `start1`; 0 when absent.
std::size_t InStr(std::string_view text, std::string_view needle, std::size_t start1 = 1);

}  // namespace pingfen::textnum
