/*
 * Moves values between recordset rows and plain text, passing them through the field cipher only
 * while their group is switched on. A read checks for Null, takes the text, asks for the group's
 * setting and then deciphers; SetGroupField asks the same question, enciphers and assigns. A field
 * must be read and written with the same group and mode, which the score and answer readers fix
 * for their callers.
 */
#include "engine/field_cipher_io.h"

#include <cmath>

#include "engine/grading_context.h"
#include "gradingdb/field_cipher.h"
#include "gradingdb/field_group_cipher_mode.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::engine {

bool IsGroupEnciphered(const GradingStore& store, std::string_view group) {
  // The handle is dereferenced in the next statement, so an unset one has to become an error here.
  if (!store.grading_db) throw textnum::Error(textnum::err::kObjectRequired);
  return gradingdb::FieldGroupCipherMode(*store.grading_db, store.log, group) != 0;
}

std::string DecipherField(const FieldCipherKeys& keys, std::string text, CipherMode mode) {
  if (text.empty()) return text;
  return gradingdb::FieldDecipher(text, keys.decipher, static_cast<std::int32_t>(mode));
}

// There is no shortcut for the empty text as in DecipherField: it goes through the cipher too.
std::string EncipherField(const FieldCipherKeys& keys, std::string text, CipherMode mode) {
  return gradingdb::FieldEncipher(text, keys.encipher, static_cast<std::int32_t>(mode));
}

std::string ReadGroupField(const GradingStore& store, const db::Recordset& row,
                           std::string_view field, std::string_view group, CipherMode mode,
                           bool null_as_empty) {
  const db::Value& value = row.Get(field);
  // Tested before the group lookup, so a Null neither queries the setting nor reaches the cipher.
  if (value.IsNull()) {
    if (null_as_empty) return {};
    throw textnum::Error(textnum::err::kInvalidUseOfNull);
  }
  std::string text = value.ToText();
  if (IsGroupEnciphered(store, group)) text = DecipherField(store.cipher, std::move(text), mode);
  return text;
}

std::string ReadScoreField(const GradingStore& store, const db::Recordset& row,
                           std::string_view field) {
  return ReadGroupField(store, row, field, group::kScore, CipherMode::kScore);
}

std::string ReadAnswerField(const GradingStore& store, const db::Recordset& row,
                            std::string_view field, bool null_as_empty) {
  return ReadGroupField(store, row, field, group::kAnswer, CipherMode::kAnswer, null_as_empty);
}

float ReadFullScore(const GradingStore& store, const db::Recordset& row) {
  const double full = textnum::ToNumber(ReadScoreField(store, row, "S_Score"));
  // "1e39" is a valid double but lies above the largest single, about 3.4e38, so it is caught only
  // after narrowing.
  const float single = textnum::ToSingle(full);
  if (!std::isfinite(single))
    throw textnum::Error(textnum::err::kOverflow);  // beyond a single's range
  return single;
}

void SetGroupField(const GradingStore& store, db::Recordset& row, std::string_view field,
                   std::string text, std::string_view group, CipherMode mode) {
  if (IsGroupEnciphered(store, group)) text = EncipherField(store.cipher, std::move(text), mode);
  // Changes only the row being edited; the caller still has to call Update to store it.
  row.Set(field, db::Value(std::move(text)));
}

}  // namespace pingfen::engine
