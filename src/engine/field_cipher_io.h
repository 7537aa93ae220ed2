// Reading and writing the fields of the enciphered field groups (tbl_encrypt):
// "s_score" (S_Score, S_GetScore; cipher mode 1) and "m_answer" (M_TopicAns,
// M_StudentAnswer; cipher mode 0). Whether a group is enciphered is asked
// again (FieldGroupCipherMode on the grading database) for every value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/database.h"

namespace pingfen::engine {

struct FieldCipherKeys;
struct GradingStore;

namespace group {
inline constexpr std::string_view kScore = "s_score";
inline constexpr std::string_view kAnswer = "m_answer";
}  // namespace group

// Mode handed to the field cipher with every call.
enum class CipherMode : std::int32_t { kAnswer = 0, kScore = 1 };

// True when FieldGroupCipherMode(GradingDb, group) is non-zero.
bool IsGroupEnciphered(const GradingStore& store, std::string_view group);

// The field cipher with the run's keys (GradingStore::cipher); throws pingfen::Error when the
// cipher fails. The empty text comes back as the empty text.
std::string DecipherField(const FieldCipherKeys& keys, std::string text, CipherMode mode);
std::string EncipherField(const FieldCipherKeys& keys, std::string text, CipherMode mode);

// A field's text, deciphered when `group` is enciphered. A Null field throws
// Error 94 (invalid use of Null) unless `null_as_empty`, when it gives "" (and
// is not passed through the cipher).
std::string ReadGroupField(const GradingStore& store, const db::Recordset& row,
                           std::string_view field, std::string_view group, CipherMode mode,
                           bool null_as_empty = false);

// The usual reads: S_Score / S_GetScore (group "s_score", mode 1) and the
// answer texts (group "m_answer", mode 0).
std::string ReadScoreField(const GradingStore& store, const db::Recordset& row,
                           std::string_view field);
std::string ReadAnswerField(const GradingStore& store, const db::Recordset& row,
                            std::string_view field, bool null_as_empty = false);

// A question's full score (S_Score): deciphered when needed, then read as a
// single. Throws Error 94 for Null, 13 when the text is not a number and 6
// beyond the range of a single.
float ReadFullScore(const GradingStore& store, const db::Recordset& row);

// Assigns `text` to `field` of the current row (the caller has called Edit),
// enciphered first when `group` is enciphered.
void SetGroupField(const GradingStore& store, db::Recordset& row, std::string_view field,
                   std::string text, std::string_view group, CipherMode mode);

}  // namespace pingfen::engine
