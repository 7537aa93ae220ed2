#include "engine/field_cipher_io.h"

#include <cmath>

#include "engine/grading_context.h"
#include "gradingdb/field_cipher.h"
#include "gradingdb/field_group_cipher_mode.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::engine {

bool IsGroupEnciphered(const GradingContext& run, std::string_view group) {
  if (!run.grading_db) throw textnum::Error(textnum::err::kObjectRequired);
  return gradingdb::FieldGroupCipherMode(*run.grading_db, run.log, group) != 0;
}

std::string DecipherField(const FieldCipherKeys& keys, std::string text, CipherMode mode) {
  if (text.empty()) return text;
  return gradingdb::FieldDecipher(text, keys.decipher, static_cast<std::int32_t>(mode));
}

std::string EncipherField(const FieldCipherKeys& keys, std::string text, CipherMode mode) {
  return gradingdb::FieldEncipher(text, keys.encipher, static_cast<std::int32_t>(mode));
}

std::string ReadGroupField(const GradingContext& run, const db::Recordset& row,
                           std::string_view field, std::string_view group, CipherMode mode,
                           bool null_as_empty) {
  const db::Value& value = row.Get(field);
  if (value.IsNull()) {
    if (null_as_empty) return {};
    throw textnum::Error(textnum::err::kInvalidUseOfNull);
  }
  std::string text = value.ToText();
  if (IsGroupEnciphered(run, group)) text = DecipherField(run.cipher, std::move(text), mode);
  return text;
}

std::string ReadScoreField(const GradingContext& run, const db::Recordset& row,
                           std::string_view field) {
  return ReadGroupField(run, row, field, group::kScore, CipherMode::kScore);
}

std::string ReadAnswerField(const GradingContext& run, const db::Recordset& row,
                            std::string_view field, bool null_as_empty) {
  return ReadGroupField(run, row, field, group::kAnswer, CipherMode::kAnswer, null_as_empty);
}

float ReadFullScore(const GradingContext& run, const db::Recordset& row) {
  const double full = textnum::ToNumber(ReadScoreField(run, row, "S_Score"));
  const float single = textnum::ToSingle(full);
  if (!std::isfinite(single))
    throw textnum::Error(textnum::err::kOverflow);  // beyond a single's range
  return single;
}

void SetGroupField(const GradingContext& run, db::Recordset& row, std::string_view field,
                   std::string text, std::string_view group, CipherMode mode) {
  if (IsGroupEnciphered(run, group)) text = EncipherField(run.cipher, std::move(text), mode);
  row.Set(field, db::Value(std::move(text)));
}

}  // namespace pingfen::engine
