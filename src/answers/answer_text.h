// The text rules of answer generation: reading the answer texts of the
// paper (deciphered as the graders decipher them) and making the recorded
// answer of a fill-in question from its convention.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "dbengine/database.h"

namespace pingfen::engine {
struct GradingStore;
}

namespace pingfen::answers {

// A convention or answer text of the paper (field group "m_answer"),
// deciphered when the group is enciphered; Null gives the empty text.
std::string ReadAnswerText(const engine::GradingStore& store, const db::Recordset& row,
                           std::string_view field);
// Stores `text` in the field, enciphered when the group is enciphered.
void WriteAnswerText(const engine::GradingStore& store, db::Recordset& row, std::string_view field,
                     const std::string& text);
// `text` enciphered when the group "m_answer" is enciphered.
std::string EncodeAnswerText(const engine::GradingStore& store, const std::string& text);

// Removes every occurrence of the markers, letter case ignored.
std::string RemoveMarkers(std::string text, std::initializer_list<std::string_view> markers);

// The recorded answer that a fill-in convention accepts first: the first
// alternative ("#") of every blank ("@"), joined by "@", with the
// comparison markers removed. Escapes ("\@", "\#", "\\") stay as they are,
// so that an escaped separator remains one character of the answer.
// "A#a@B[YN]" gives "A@B".
std::string FirstAcceptedAnswers(std::string_view convention);

}  // namespace pingfen::answers
