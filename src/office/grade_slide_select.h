// What the checks on a slide's objects name: the slide by its number, a
// shape by a text it holds or a picture by its number, a stretch of text by
// what it says.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "office/document.h"
#include "office/reader.h"
#include "office/words.h"

namespace pingfen::office {

// The slide the check's word 1 numbers ("第3张幻灯片" in `name`); nullptr,
// with the note in `note`, when the show is shorter.
const Slide* SelectSlide(const LoadedDocument& doc, const Words& w, std::string* name,
                         std::string* note);

// The shape a word names on the slide: "picture" / "图片" (the first
// picture), "picture2" / "图片2" (the second), else the first shape whose
// text contains the word. Its index, or -1; `label` says it in notes
// ("“公司简介”所在的对象", "第2张图片").
int SelectShape(const Slide& slide, const std::string& word, std::string* label);
// How notes call the shape a word names ("“公司简介”所在的对象", "图片").
std::string ShapeLabel(const std::string& word);
// The note for a word that names no shape on slide `name`.
std::string NoShapeNote(const std::string& name, const std::string& word);

// Whether some occurrence of `text` in the slide's paragraphs has every run
// it covers hold; nullopt when the text is nowhere.
std::optional<bool> SlideOccurrence(const Slide& slide, const std::string& text,
                                    const std::function<bool(const RunFormat&)>& holds);

// A run format against one property a check names, its value the check's
// word `at` (absent for bold or italic: yes): bold or italic (yes or no),
// size (points), color (RRGGBB; unset is black) or
// font (in its Western or East Asian slot); and the note when it fails,
// `what` being what holds the text ("第1张幻灯片中“公司”").
bool FormatHolds(const RunFormat& format, const std::string& property, const Words& w,
                 std::size_t at);
std::string FormatNote(const std::string& what, const std::string& property,
                       const std::string& value);

}  // namespace pingfen::office
