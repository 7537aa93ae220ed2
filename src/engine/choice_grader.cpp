// Choice (types 1, 11) and true/false (type 27) questions.
#include <algorithm>
#include <cmath>

#include "engine/choice_fill_ping.h"
#include "engine/field_cipher_io.h"
#include "engine/graders.h"
#include "engine/paper_rows.h"
#include "engine/score_writer.h"
#include "session/session.h"
#include "textnum/textnum.h"

namespace pingfen {
namespace {

// A bitmask answer read as a number (the empty text reads as 0) and rounded
// to a 16-bit integer; Error 6 beyond that range.
std::int16_t Bitmask(std::string_view answer) {
  return textnum::ToInt16(textnum::LeadingNumber(answer));
}

constexpr std::int16_t kTrueFalseType = 27;

std::unique_ptr<db::Database> OpenQuestionBank(Session& session) {
  db::OpenOptions options;
  options.connect = ";pwd=" + session.settings.Get(key::kQuestionBankPassword);
  return db::Database::Open(
      session.platform.NativePath(session.context.GradingFolder + "\\pbase.mdb"), options);
}

// The paper-wide rule for questions with several correct options. 0, Null,
// an empty tbl_paper and a question bank that cannot be read all count as
// all or nothing.
std::int16_t ReadMoreChoiceRule(Session& session, std::int16_t type) {
  try {
    std::unique_ptr<db::Database> bank = OpenQuestionBank(session);
    std::unique_ptr<db::Recordset> paper =
        bank->OpenRecordset("select I_MoreChoiceScore from tbl_paper");
    if (paper->RecordCount() == 0) return kAllOrNothing;
    const db::Value& value = paper->Get("I_MoreChoiceScore");
    if (value.IsNull()) return kAllOrNothing;
    const std::int16_t rule = value.ToInt16();
    return rule == 0 ? std::int16_t{kAllOrNothing} : rule;
  } catch (const Error& error) {
    LogObjectiveTypeError(session, error, type);
    return kAllOrNothing;
  }
}

// An answer of a true/false question that does not read as a number is
// enciphered, whatever tbl_encrypt says.
std::string PlainTrueFalse(Session& session, std::string answer) {
  if (textnum::IsNumeric(answer)) return answer;
  return DecipherField(session, std::move(answer), CipherMode::kAnswer);
}

void GradeChoiceRow(Session& session, db::Recordset& paper, std::int16_t type, std::int16_t rule,
                    ChoiceFillPing& compare) {
  std::string standard = ReadAnswerField(session, paper, "M_TopicAns");
  std::string answer = ReadAnswerField(session, paper, "M_StudentAnswer", /*null_as_empty=*/true);
  if (type == kTrueFalseType) {
    standard = PlainTrueFalse(session, std::move(standard));
    answer = PlainTrueFalse(session, std::move(answer));
  }
  const float full_score = ReadFullScore(session, paper);
  float score = 0.0f;
  if (!compare.ChoicesPING(standard, answer, rule, full_score, score)) throw *compare.LastError();
  WriteQuestionScore(session, paper, score);
}

}  // namespace

// A row that cannot be graded (Null convention or full score, a bitmask
// beyond 16 bits, a cipher failure) is logged and keeps its old score; the
// other rows of the type are graded all the same.
void KRChoosePing(Session& session, std::int16_t type) {
  try {
    std::unique_ptr<db::Recordset> paper = OpenPaperRowsOfType(session, type);
    if (paper->RecordCount() == 0) return;
    const std::int16_t rule =
        type == kTrueFalseType ? std::int16_t{kAllOrNothing} : ReadMoreChoiceRule(session, type);

    ChoiceFillPing compare;
    GradeRowsOfType(session, *paper, type,
                    [&](db::Recordset& row) { GradeChoiceRow(session, row, type, rule, compare); });
  } catch (const Error& error) {
    LogObjectiveTypeError(session, error, type);
  }
}

std::int16_t ChoiceFillPing::GetRightNum(std::string_view standard_letters,
                                         std::string_view answer_letters) {
  std::int16_t right = 0;
  for (char letter : answer_letters)
    if (standard_letters.find(letter) != std::string_view::npos) ++right;
  return right;
}

std::int16_t ChoiceFillPing::GetWrongNum(std::string_view standard_letters,
                                         std::string_view answer_letters) {
  std::int16_t wrong = 0;
  for (char letter : answer_letters)
    if (standard_letters.find(letter) == std::string_view::npos) ++wrong;
  return wrong;
}

bool ChoiceFillPing::ChoicesPING(std::string_view standard, std::string_view answer,
                                 std::int16_t rule, float full_score, float& score) {
  last_error_.reset();
  std::string standard_letters, answer_letters;
  try {
    standard_letters = deCompose(Bitmask(standard));
    answer_letters = deCompose(Bitmask(answer));
  } catch (const Error& error) {
    last_error_ = error;
    return false;
  }
  const std::int16_t right = GetRightNum(standard_letters, answer_letters);
  const std::int16_t wrong = GetWrongNum(standard_letters, answer_letters);
  const auto correct_options = static_cast<float>(standard_letters.size());

  switch (rule) {
    case kAllOrNothing:
      score = standard == answer ? full_score : 0.0f;
      break;
    case kProportional:
      if (wrong == 0 && right >= 1) {
        float share = full_score * static_cast<float>(right) / correct_options;
        share = std::floor(100.0f * share) / 100.0f;  // cut down to two decimals
        score = std::min(share, full_score);
      } else {
        score = 0.0f;
      }
      break;
    case kHalfCredit:
      if (wrong > 0 || static_cast<float>(right) < correct_options / 2.0f)
        score = 0.0f;
      else if (right == static_cast<std::int16_t>(standard_letters.size()))
        score = full_score;
      else
        score = full_score / 2.0f;
      break;
    default:  // no rule chosen: the score stays as it was
      break;
  }
  return true;
}

}  // namespace pingfen
