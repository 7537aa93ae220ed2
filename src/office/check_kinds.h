// The check notation's one grammar: every kind of check is one row of a
// table (its syntax as the authors' reference writes it, the kind of
// document it reads, the function that grades it). Parsing and validation
// match a check's words against the rows, grading calls the row's function,
// and docs/office-grader.md lists the same syntax (a test keeps them one).
//
// Syntax: literal words in lower case (matched without regard to case),
// "a|b|c" one of them, "[x]" optional, and placeholders in upper case:
//   TEXT NAME V F CODE EFFECT TARGET SHAPE  any word  SEL   a paragraph: number or text
//   N R C                      a count (1..)  POINTS W   a number
//   LENGTH   a length: cm, mm, pt, in or ch   MARGIN WIDTH HEIGHT X Y   cm, mm, pt or in
//   SPACING  a number (lines) or a LENGTH     RRGGBB a colour
//   DISTANCE a length: cm, mm, pt or in       PERCENT a number, "%" or not
//   PAPER    a paper name (A4, Letter, ...)   TYPE   a chart type
//   REF RANGE COLUMN   a cell, a range, a column, with their sheet or not
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "office/document.h"
#include "office/grade_kinds.h"

namespace pingfen::office {

using GradeFunction = std::string (*)(const LoadedDocument& doc, const Words& words);

struct CheckKind {
  const char* syntax;
  Kind family;          // kUnknown: any document
  GradeFunction grade;  // nullptr: the document was read (exists)
  // The note of the check negated ("not contains 错别字") when the document
  // passes it: "{2}" the third word as written, "{q2}" it in quotes, "{p1}"
  // the paragraph a selector names, "{l3}" a length or spacing in Chinese,
  // "{c3}" a value's Chinese name, "{n3}" "应" when the word is "no", else "不应", "{r3}" a
  // percentage, "{s3}" the shape a word names on a slide, "{e3}" an animation
  // effect's Chinese name in quotes ("" when the word is absent).
  const char* negated;
};

// Every row, in the order of the reference.
const std::vector<CheckKind>& CheckKinds();

// The row the words (keyword first) fit, the values of the words its
// placeholders validated set in `words`; nullptr, with why in Chinese, when
// none does.
const CheckKind* MatchCheck(Words* words, std::string* why);

// The note of a negated check that the document passes.
std::string NegatedNote(const CheckKind& kind, const Words& words);

// The word that negates a check written before it.
inline constexpr const char* kNegation = "not";

}  // namespace pingfen::office
