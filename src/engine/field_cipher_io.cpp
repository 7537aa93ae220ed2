#include "engine/field_cipher_io.h"

#include <cmath>

#include "gradingdb/field_cipher.h"
#include "gradingdb/jiami_mode.h"
#include "runtime/error.h"
#include "session/session.h"
#include "textnum/textnum.h"

namespace pingfen {

bool IsGroupEnciphered(Session& session, std::string_view group) {
  if (!session.GradingDb) throw Error(err::kObjectRequired);
  return db::GetJiaMiMode(*session.GradingDb, session.log, group) != 0;
}

std::string DecipherField(Session& session, std::string text, CipherMode mode) {
  if (text.empty()) return text;
  return db::FieldDecipher(text, session.settings.Get(key::kDecipherKey),
                           static_cast<std::int32_t>(mode));
}

std::string EncipherField(Session& session, std::string text, CipherMode mode) {
  return db::FieldEncipher(text, session.settings.Get(key::kEncipherKey),
                           static_cast<std::int32_t>(mode));
}

std::string ReadGroupField(Session& session, const db::Recordset& row, std::string_view field,
                           std::string_view group, CipherMode mode, bool null_as_empty) {
  const db::Value& value = row.Get(field);
  if (value.IsNull()) {
    if (null_as_empty) return {};
    throw Error(err::kInvalidUseOfNull);
  }
  std::string text = value.ToText();
  if (IsGroupEnciphered(session, group)) text = DecipherField(session, std::move(text), mode);
  return text;
}

std::string ReadScoreField(Session& session, const db::Recordset& row, std::string_view field) {
  return ReadGroupField(session, row, field, group::kScore, CipherMode::kScore);
}

std::string ReadAnswerField(Session& session, const db::Recordset& row, std::string_view field,
                            bool null_as_empty) {
  return ReadGroupField(session, row, field, group::kAnswer, CipherMode::kAnswer, null_as_empty);
}

float ReadFullScore(Session& session, const db::Recordset& row) {
  const double full = textnum::ToNumber(ReadScoreField(session, row, "S_Score"));
  const float single = textnum::ToSingle(full);
  if (!std::isfinite(single)) throw Error(err::kOverflow);  // beyond a single's range
  return single;
}

void SetGroupField(Session& session, db::Recordset& row, std::string_view field, std::string text,
                   std::string_view group, CipherMode mode) {
  if (IsGroupEnciphered(session, group)) text = EncipherField(session, std::move(text), mode);
  row.Set(field, db::Value(std::move(text)));
}

}  // namespace pingfen
