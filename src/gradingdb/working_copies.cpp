#include "gradingdb/working_copies.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "dbengine/row_index.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::gradingdb {
namespace {

// The UTF-8 characters of a text, one element each.
std::vector<std::string> Characters(std::string_view text) {
  std::vector<std::string> out;
  // Mid counts characters from 1, so the loop includes the length itself.
  for (std::size_t i = 1; i <= textnum::Utf8Length(text); ++i)
    out.push_back(textnum::Mid(text, i, 1));
  return out;
}

std::string Concat(const std::vector<std::string>& characters) {
  std::string out;
  for (const auto& c : characters) out += c;
  return out;
}

// Character code of one UTF-8 character (the bytes read big-endian keep the
// order of code points).
std::uint32_t CodeOf(const std::string& character) {
  std::uint32_t code = 0;
  for (unsigned char c : character) code = code << 8 | c;
  return code;
}

UniformSource ClockSeededUniform() {
  auto seed = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // The engine is shared because std::function may be copied: copies then continue one sequence
  // instead of each repeating the same draws.
  auto engine = std::make_shared<std::mt19937_64>(seed);
  return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

// Integer part of r * n for r in [0, 1), kept below n against rounding.
std::size_t Draw(const UniformSource& uniform, std::size_t n) {
  auto index = static_cast<std::size_t>(uniform() * static_cast<double>(n));
  // n must be at least 1; for 0 the subtraction would wrap to the largest size_t and the limit
  // would be lost.
  return std::min(index, n - 1);
}

constexpr const char* kAllChoices = "select * from ls_choicevice";
constexpr const char* kAllPaperRows = "select * from ls_analysispaper";

}  // namespace

std::string str_order(std::string_view str) {
  try {
    std::vector<std::string> characters = Characters(str);
    // Exchange sort: after round i the smallest remaining character stands at i. "CAB" becomes
    // "ACB", then "ABC". Equal characters are all kept.
    for (std::size_t i = 0; i < characters.size(); ++i) {
      for (std::size_t j = i + 1; j < characters.size(); ++j) {
        if (CodeOf(characters[j]) < CodeOf(characters[i])) std::swap(characters[i], characters[j]);
      }
    }
    return Concat(characters);
  } catch (const textnum::Error&) {
    return {};
  }
}

bool RndintArr(std::vector<std::int32_t>& intArr, const UniformSource& uniform) {
  try {
    if (intArr.empty()) return true;  // never sized: m = 0, nothing to swap
    std::size_t m = intArr.size() - 1;
    for (std::size_t i = 0; i < m; ++i) {
      // The two ranges never overlap, so each step swaps two different positions. With four
      // elements (m = 3), step 0 swaps index 0 with one of 1..3 and step 2 swaps one of 0..2 with
      // index 3. A list of two is therefore always exchanged.
      std::size_t a = Draw(uniform, i + 1);
      std::size_t b = Draw(uniform, m - i) + i + 1;
      std::swap(intArr.at(a), intArr.at(b));
    }
    return true;
  } catch (const std::exception&) {  // an index or a failing draw
    return false;
  }
}

std::string ShuffleLetters(std::string_view text, const UniformSource& uniform) {
  std::string rest(text);
  std::string result;
  while (!rest.empty()) {
    // Picks one of the letters still left and moves it to the result, so each is used once. "ABC"
    // with the draws 0.5, 0.5 and 0 takes position 2, then 2, then 1 and gives "BCA".
    std::size_t p = Draw(uniform, textnum::Utf8Length(rest)) + 1;
    result += textnum::Mid(rest, p, 1);
    RemoveCharAt(rest, p);
  }
  return result;
}

void RemoveCharAt(std::string& text, std::size_t position) {
  std::size_t length = textnum::Utf8Length(text);
  // Checked first because position - 1 would wrap for position 0.
  if (position < 1 || position > length) return;
  text = textnum::Left(text, position - 1) + textnum::Mid(text, position + 1);
}

// Keeps references to both databases, so they must outlive this object. Passing a source with a
// fixed sequence makes the shuffling repeatable.
WorkingCopies::WorkingCopies(db::Database& question_bank, db::Database& grading_db,
                             bool identity_numbering, UniformSource uniform)
    : question_bank_(question_bank),
      grading_db_(grading_db),
      identity_numbering_(identity_numbering),
      uniform_(uniform ? std::move(uniform) : ClockSeededUniform()) {}

void WorkingCopies::Prepare() {
  std::vector<std::int16_t> types;
  for (auto rs = grading_db_.OpenRecordset("select distinct I_TypeID from tbl_AnalysisPaper");
       !rs->Eof(); rs->MoveNext()) {
    // A null type forms no group and is left out; the same goes for a null level below.
    if (!rs->Get("I_TypeID").IsNull()) types.push_back(rs->Get("I_TypeID").ToInt16());
  }
  std::vector<std::int16_t> levels;
  for (auto rs = question_bank_.OpenRecordset("select distinct I_Distin from tbl_Title");
       !rs->Eof(); rs->MoveNext()) {
    if (!rs->Get("I_Distin").IsNull()) levels.push_back(rs->Get("I_Distin").ToInt16());
  }
  for (std::int16_t type : types) {
    for (std::int16_t level : levels) {
      // With identity numbering the group query ignores the level, so the first level numbers the
      // whole type and the later ones find it ready. Without any level in the bank, nothing is
      // numbered.
      if (!CopiesReady(level, type)) NumberGroup(level, type);
    }
  }
}

std::string WorkingCopies::GroupCondition(std::int16_t level, std::int16_t type) const {
  if (identity_numbering_) return "i_typeid=" + std::to_string(type);
  return "i_distin=" + std::to_string(level) + " and i_typeid=" + std::to_string(type);
}

std::string WorkingCopies::GroupSql(std::int16_t level, std::int16_t type) const {
  return "select * from ls_title where " + GroupCondition(level, type);
}

bool WorkingCopies::CopiesReady(std::int16_t level, std::int16_t type) {
  int count = 0;
  for (const std::string& name : question_bank_.TableNames()) {
    std::string lower = textnum::ToLowerAscii(name);
    if (lower == "ls_title" || lower == "ls_choicevice") ++count;
  }
  for (const std::string& name : grading_db_.TableNames()) {
    if (textnum::ToLowerAscii(name) == "ls_analysispaper") ++count;
  }
  // The checks below query these tables, so all three must exist: two in the question bank, one in
  // the grading database.
  if (count != 3) return false;
  // A copy whose extra field is missing (a run ended between copying and
  // appending) is not ready either: numbering the group appends it.
  if (!db::HasField(question_bank_, "ls_title", "i_newno") ||
      !db::HasField(question_bank_, "ls_choicevice", "c_newanswer") ||
      !db::HasField(grading_db_, "ls_analysispaper", "i_newno")) {
    return false;
  }
  // One question without a number makes the whole group count as not ready, and it is then
  // numbered afresh. A group without questions is ready.
  for (auto rs = question_bank_.OpenRecordset(GroupSql(level, type)); !rs->Eof(); rs->MoveNext()) {
    if (rs->Get("i_newno").IsNull()) return false;
  }
  return true;
}

void WorkingCopies::CreateWorkingCopies() {
  // A step fails when its copy or field exists already. A file that cannot
  // be written (a full disk, a read-only file) is another matter: ignored,
  // it would surface later as a missing copy and hide its reason.
  auto ignore_failure = [](auto&& step) {
    try {
      step();
    } catch (const textnum::Error& error) {
      if (error.number() == textnum::err::kDiskFull || error.number() == textnum::err::kReadOnly)
        throw;
    }
  };
  // One commit per file instead of one per step (each step that fails rolls
  // back only itself); the grading database first, as in NumberGroup.
  db::Transaction bank_transaction(question_bank_);
  db::Transaction grading_transaction(grading_db_);
  ignore_failure([&] {
    question_bank_.Execute("select * into ls_title from tbl_title order by i_questionno");
  });
  ignore_failure([&] {
    question_bank_.Execute("select * into ls_choicevice from tbl_choicevice order by i_questionno");
  });
  ignore_failure([&] {
    grading_db_.Execute(
        "select * into ls_analysispaper from tbl_analysispaper order by i_questionno");
  });
  question_bank_.RefreshTableDefs();
  grading_db_.RefreshTableDefs();
  ignore_failure([&] {
    question_bank_.AppendField("ls_title", {"i_newno", db::FieldType::kLong, 0});
  });
  ignore_failure([&] {
    question_bank_.AppendField("ls_choicevice", {"c_newanswer", db::FieldType::kText, 0});
  });
  ignore_failure([&] {
    grading_db_.AppendField("ls_analysispaper", {"i_newno", db::FieldType::kLong, 0});
  });
  grading_transaction.Commit();
  bank_transaction.Commit();
}

void WorkingCopies::NumberGroup(std::int16_t level, std::int16_t type) {
  // Both files change together: the grading database commits first, the
  // question bank (whose ls_title numbers say "ready") last, so a run that
  // ends in between numbers the group again next time. Making the copies
  // joins the same commit.
  db::Transaction bank_transaction(question_bank_);
  db::Transaction grading_transaction(grading_db_);
  CreateWorkingCopies();
  unread_group_.reset();
  if (identity_numbering_ && NumberGroupAsStored(level, type)) {
    unread_group_ = Group{level, type};
  } else {
    NumberGroupByRows(GroupSql(level, type));
  }
  grading_transaction.Commit();
  bank_transaction.Commit();
}

bool WorkingCopies::NumberGroupAsStored(std::int16_t level, std::int16_t type) {
  // The identity numbering gives every question its own number and every
  // option its own letter, exactly so when the walk would read each number
  // as the integer it is stored as and each letter as one character: 32-bit
  // integer question numbers, option letters of one ASCII character, and
  // columns that take what is written as it comes. Anything else is left to
  // the walk, which reads, converts and fails as it always has.
  const std::string group = GroupCondition(level, type);
  const std::string group_questions = "select i_questionno from ls_title where " + group;
  const std::optional<db::Value> irregular = question_bank_.QueryScalar(
      "select (select count(*) from ls_title where " + group +
          " and (typeof(i_questionno)<>'integer'"
          " or i_questionno not between -2147483648 and 2147483647))"
          " + (select count(*) from ls_choicevice where typeof(i_questionno) not in "
          "('integer', 'null'))"
          " + (select count(*) from ls_choicevice where i_questionno in (" +
          group_questions +
          ") and not (typeof(c_choiceanswer)='text' and length(hex(c_choiceanswer))=2"
          " and hex(c_choiceanswer) between '01' and '7F'))",
      {});
  if (!irregular || irregular->ToInt64() != 0) return false;
  const std::optional<db::Value> irregular_paper = grading_db_.QueryScalar(
      "select count(*) from ls_analysispaper where typeof(i_questionno) not in "
      "('integer', 'null')",
      {});
  if (!irregular_paper || irregular_paper->ToInt64() != 0) return false;
  if (!db::StoresTextAsGiven(question_bank_, "ls_choicevice", "c_newanswer")) return false;

  question_bank_.Execute("update ls_title set i_newno=i_questionno where " + group);
  question_bank_.Execute(
      "update ls_choicevice set c_newanswer=c_choiceanswer where i_questionno in (" +
      group_questions + ")");
  // The paper copy lies in the other file: the first paper row of each of
  // the group's numbers (only the first is numbered, as the walk does) is
  // found here and the rows go over as one JSON list of row ids. (A grouped
  // subquery would make SQLite sort the wide paper rows.)
  std::unordered_set<std::int64_t> numbers;
  for (auto rs = question_bank_.OpenRecordset(group_questions); !rs->Eof(); rs->MoveNext()) {
    numbers.insert(rs->Get("i_questionno").ToInt64());
  }
  std::string row_ids = "[";
  for (auto rs =
           grading_db_.OpenRecordset("select rowid as row_id, i_questionno from ls_analysispaper");
       !rs->Eof(); rs->MoveNext()) {
    const db::Value& number = rs->Get("i_questionno");
    if (number.IsNull() || numbers.erase(number.ToInt64()) == 0) continue;
    if (row_ids.size() > 1) row_ids += ',';
    row_ids += std::to_string(rs->Get("row_id").ToInt64());
  }
  row_ids += ']';
  grading_db_.Execute(
      "update ls_analysispaper set i_newno=i_questionno where rowid in "
      "(select value from json_each(?))",
      {db::Value(row_ids)});
  return true;
}

void WorkingCopies::BuildShuffleTable(const std::string& group_sql) const {
  shuffle_table_.clear();
  shuffle_index_.clear();
  auto group = question_bank_.OpenRecordset(group_sql);
  if (group->RecordCount() == 0) return;
  // The option copy is read once and its rows found by question number: a
  // query per question would scan it for every one.
  auto choices = question_bank_.OpenRecordset(kAllChoices);
  const db::RowsByNumber choices_of(*choices, "i_questionno");
  std::vector<std::int32_t> questions;
  for (auto& rs = group; !rs->Eof(); rs->MoveNext()) {
    ShuffleRecord record;
    record.question_no = rs->Get("i_questionno").ToInt32();
    questions.push_back(record.question_no);
    for (long position : choices_of.Find(record.question_no)) {
      choices->SetAbsolutePosition(position);
      record.answers = str_order(record.answers + choices->Get("c_choiceanswer").ToText());
    }
    record.new_answers =
        identity_numbering_ ? record.answers : ShuffleLetters(record.answers, uniform_);
    shuffle_index_.emplace(record.question_no, shuffle_table_.size());
    shuffle_table_.push_back(std::move(record));
  }
  if (!identity_numbering_ && !RndintArr(questions, uniform_)) {
    // The run cannot go on with half-numbered copies; run control ends it.
    throw textnum::Error(textnum::err::kInternalError, "题号打乱失败");
  }
  for (std::size_t k = 0; k < questions.size(); ++k) shuffle_table_[k].new_no = questions[k];
}

void WorkingCopies::NumberGroupByRows(const std::string& group_sql) {
  BuildShuffleTable(group_sql);
  if (shuffle_table_.empty()) return;
  auto choices = question_bank_.OpenRecordset(kAllChoices, db::RecordsetType::kDynaset);
  const db::RowsByNumber choices_of(*choices, "i_questionno");
  auto paper = grading_db_.OpenRecordset(kAllPaperRows, db::RecordsetType::kDynaset);
  const db::RowsByNumber paper_rows(*paper, "i_questionno");
  for (auto rs = question_bank_.OpenRecordset(group_sql, db::RecordsetType::kDynaset); !rs->Eof();
       rs->MoveNext()) {
    std::int32_t number = rs->Get("i_questionno").ToInt32();
    rs->Edit();
    rs->Set("i_newno", GetNoValue(number, true));
    rs->Update();
    for (long position : choices_of.Find(number)) {
      choices->SetAbsolutePosition(position);
      choices->Edit();
      choices->Set("c_newanswer",
                   GetAnswerValue(number, choices->Get("c_choiceanswer").ToText(), true));
      choices->Update();
    }
    if (const std::optional<long> row = paper_rows.First(number)) {
      paper->SetAbsolutePosition(*row);
      paper->Edit();
      paper->Set("i_newno", GetNoValue(number, true));
      paper->Update();
    }
  }
}

const std::vector<ShuffleRecord>& WorkingCopies::ShuffleTable() const {
  if (unread_group_) {
    const Group group = *unread_group_;
    unread_group_.reset();
    // Identity numbering draws nothing: reading the group again gives the
    // table the numbering wrote.
    BuildShuffleTable(GroupSql(group.level, group.type));
  }
  return shuffle_table_;
}

db::Value WorkingCopies::GetNoValue(std::int32_t no, bool IsGetNew) const {
  ShuffleTable();
  if (IsGetNew) {
    const auto found = shuffle_index_.find(no);
    if (found == shuffle_index_.end()) return db::Value();
    return db::Value(static_cast<std::int64_t>(shuffle_table_[found->second].new_no));
  }
  for (const ShuffleRecord& record : shuffle_table_) {
    if (record.new_no == no) return db::Value(static_cast<std::int64_t>(record.question_no));
  }
  return db::Value();
}

db::Value WorkingCopies::GetAnswerValue(std::int32_t no, std::string_view str,
                                        bool IsGetNew) const {
  if (str.empty()) return db::Value();
  ShuffleTable();
  if (const auto found = shuffle_index_.find(no); found != shuffle_index_.end()) {
    const ShuffleRecord& record = shuffle_table_[found->second];
    const std::string& from = IsGetNew ? record.answers : record.new_answers;
    const std::string& to = IsGetNew ? record.new_answers : record.answers;
    std::size_t position = textnum::InStr(from, str);
    if (position == 0) return db::Value();
    std::string letter = textnum::Mid(to, position, 1);
    return letter.empty() ? db::Value() : db::Value(letter);
  }
  return db::Value();
}

}  // namespace pingfen::gradingdb
