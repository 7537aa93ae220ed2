// What the families of checks share: the names the checks accept for one
// value (aliases, Chinese names for notes), number and length comparisons,
// the keys fonts and styles are compared by.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "office/document.h"
#include "office/reader.h"

namespace pingfen::office {

// (alias, canonical value) pairs; the first alias of a value is the name the
// Chinese interface shows, used in notes.
using Aliases = std::vector<std::pair<const char*, const char*>>;
extern const Aliases kAlignAliases, kLayoutAliases, kChartAliases, kTransitionAliases;
extern const std::map<std::string, std::string> kAlignNames;  // value -> Chinese

std::string Quoted(const std::string& text);  // “text”
// The Chinese name of a kind of document ("Word文档", "电子表格", ...).
const char* KindName(Kind kind, bool odf);
bool NearlyEqual(double a, double b, double tolerance);
// Numbers equal as a spreadsheet shows them: 15 significant digits.
bool SameNumber(double have, double want);
std::string NumberText(double value);
// The canonical value of a word (its alias's, else the word in lower case).
std::string Canonical(const std::string& word, const Aliases& aliases);
// The Chinese name of a canonical value (its first alias, else the value).
std::string ChineseName(const std::string& canonical, const Aliases& aliases);
// A link's target as users write it: "http://example.com/" and
// "HTTP://example.com" are one place (the scheme and host without regard
// to case, a trailing "/" dropped).
std::string LinkTargetKey(std::string target);
// One key per font whatever name (Latin or Chinese) it goes by.
std::string FontKey(const std::string& font);
// One key per built-in style whatever language names it.
std::string StyleKey(const std::string& name);
// A length word: points, or characters (second = true) for "2ch".
std::pair<double, bool> LengthWord(const std::string& word);
// A length word as notes say it ("2厘米", "2字符").
std::string LengthText(const std::string& word);

// The paragraph a selector names (its number among the body's paragraphs
// with text, or a text it contains) and how notes call it; nullptr when
// there is none.
const Paragraph* SelectParagraph(const LoadedDocument& doc, const std::string& selector,
                                 std::string* label);
// The note for a selector that names no paragraph.
std::string NoParagraphNote(const std::string& selector, const std::string& label);

// The sheet a reference names ("'Sheet 1'!A1", "预算!B2", "B2" for the
// first sheet), the rest after "!" in `rest`, and the sheet's name as
// written in `named` ("" when the reference names none); nullptr when the
// workbook has no such sheet.
const Sheet* SheetOf(const LoadedDocument& doc, const std::string& word, std::string* rest,
                     std::string* named);

// The cells a chart reads (values, categories, series names), as one
// range around them all; nullopt when it names none.
std::optional<CellRange> ChartBox(const Chart& chart);

// Whether the runs hold at `text`: nullopt when `text` is nowhere in
// `joined` (the runs' texts one after another), true when some occurrence
// has every run it covers hold (`from`, `to`: the bytes of the run the
// occurrence covers; runs of blanks only are left out when
// `skip_blank_runs`), else false.
using RunHolds = std::function<bool(const Run& run, std::size_t from, std::size_t to)>;
std::optional<bool> OccurrenceInRuns(const std::vector<Run>& runs, const std::string& joined,
                                     const std::string& text, const RunHolds& holds,
                                     bool skip_blank_runs);

// The same over the document's paragraphs: true when some paragraph holds.
std::optional<bool> SomeOccurrence(const TextDocument& doc, const std::string& text,
                                   const RunHolds& holds);

}  // namespace pingfen::office
