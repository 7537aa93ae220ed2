/*
 * Turns one sample exam into many: Build makes the template folders, which are copied for each
 * examinee and then given that examinee's own answers and files. One random generator per examinee
 * supplies first the ability and then every right-or-wrong draw, so adding or reordering draws
 * changes all later answers. The templates are removed once the copies exist, and the admission
 * numbers end up in a password-protected client database.
 */
#include "room.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "dbengine/database.h"
#include "gradingdb/field_cipher.h"

namespace pingfen::sample {
namespace fs = std::filesystem;
namespace {

// Equals the default admission number of Layout::command_line, so the first examinee has the
// single exam's number. The value does not fit in 32 bits.
constexpr long long kFirstAdmissionNo = 2026121500001LL;

std::string Setting(const char* env, const char* fallback) {
  const char* value = std::getenv(env);
  return value ? value : fallback;
}

// How an examinee answers one question: the standard answer, or a wrong one.
struct Answers {
  const char* right;
  const char* wrong;
  double difficulty;  // on the ability scale: 0 average, higher is harder
};

// The sample questions 1 to 7 (objective); 8 is typing, 9 and 10 are files.
const Answers kSampleAnswers[] = {
    {"2", "4", -1.0},                       // 1
    {"5", "1", 0.8},                        // 2 multiple choice: partial credit
    {"8", "2", -0.2},                       // 3
    {"-1", "0", -6.0},                      // 4: everyone knows it
    {"0", "-1", 0.3},                       // 5
    {"beijing@北京", "beijing@上海", 0.5},  // 6 fill-in: one blank of two
    {"CPU@内存", "CPU@硬盘", 1.5},          // 7
};

// Logistic curve: ability equal to difficulty gives a chance of 0.5. Ability 0 against difficulty
// 1.5 gives 1 / (1 + e^2.55), about 0.07. Each call takes a draw from the shared generator.
bool Knows(std::mt19937& random, double ability, double difficulty) {
  const double chance = 1 / (1 + std::exp(-1.7 * (ability - difficulty)));
  return std::uniform_real_distribution<double>(0, 1)(random) < chance;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Must use the same key variable, fallback and mode as EncipherGroups, because Build has already
// enciphered the copied database and marked it in tbl_encrypt.
void SetAnswer(db::Database& db, int number, const std::string& answer, const Options& options) {
  const std::string stored =
      options.encipher
          ? gradingdb::FieldEncipher(answer, Setting("PINGFEN_ENCIPHERKEY", "PelkaSorVi"),
                                     gradingdb::kAnswerMode)
          : answer;
  db.Execute("update tbl_AnalysisPaper set M_StudentAnswer=? where I_QuestionNo=?",
             {stored, number});
}

void AnswerPaper(const fs::path& grading, const fs::path& examinee, const Options& options,
                 std::mt19937& random, double ability) {
  auto db = db::Database::Open((grading / "analysis.mdb").string());
  db::Transaction tx(*db);
  if (!options.generated_only) {
    for (int i = 0; i < 7; ++i) {
      const Answers& a = kSampleAnswers[i];
      SetAnswer(*db, i + 1, Knows(random, ability, a.difficulty) ? a.right : a.wrong, options);
    }
    // Typing: 120 to 200 characters right of 200.
    const int typed = std::clamp(static_cast<int>(std::lround(170 + 25 * ability)), 120, 200);
    // Replaces the copied log. Ability 1 gives 195 characters; ability -3 gives 95, which is
    // raised to 120.
    WriteText(examinee / "engl000.log", std::to_string(typed) + ",200\r\n");
    // The copied folder already holds this file from BuildExaminee; without the removal every
    // examinee would have it, whatever the draw below says.
    fs::remove(examinee / "report.txt");
    if (Knows(random, ability, -0.5)) WriteText(examinee / "report.txt", "年度报告\r\n");
    if (Knows(random, ability, 1.0)) WriteText(examinee / "budget.xls", "预算\r\n");
  }
  // Generated choice questions: from easy to hard along the paper.
  for (int i = 0; i < options.objective_questions; ++i) {
    // Same formula as in BuildGradingDb, so this is the standard answer stored for question 101 +
    // i.
    const int mask = 1 + i % 15;
    // Runs evenly from -2.5 to 2.5: 11 questions are 0.5 apart. The max avoids dividing by zero
    // when there is just one question.
    const double difficulty = -2.5 + 5.0 * i / std::max(1, options.objective_questions - 1);
    // The wrong answer lies 7 steps further round the range 1 to 15, so it never equals the mask:
    // 1 becomes 8, and 15 becomes 7.
    const int answer = Knows(random, ability, difficulty) ? mask : 1 + (mask + 6) % 15;
    SetAnswer(*db, 101 + i, std::to_string(answer), options);
  }
  tx.Commit();
  db->Close();
}

void BuildClientDb(const fs::path& file, const std::vector<std::string>& numbers) {
  // An installed program folder's sysdata is not emptied by Build, so an earlier list may be
  // there. Removing a file that does not exist is no error.
  for (const char* suffix : {"", "-journal"}) fs::remove(file.string() + suffix);
  {
    auto db = db::Database::Create(file.string());
    db->Execute("create table tbl_restore (c_studentid TEXT)");
    db::Transaction tx(*db);
    for (const std::string& number : numbers) {
      db->Execute("insert into tbl_restore values (?)", {number});
    }
    tx.Commit();
    db->Close();
  }
  // Works on the file by name, after the block above has closed the database.
  db::SetDatabasePassword(file.string(), "", Setting("PINGFEN_CLIENTDBPASSWORD", "vorna3920467"));
}

}  // namespace

Room BuildRoom(const Options& options, int examinees) {
  // Checked before Build, which deletes the old contents of OUT.
  if (examinees < 1) throw std::runtime_error("--room needs at least one examinee");
  const Layout layout = Build(options);
  const fs::path base = fs::absolute(options.out_folder);
  Room room{base.string(), layout.program, {}};
  for (int i = 0; i < examinees; ++i) {
    const std::string number = std::to_string(kFirstAdmissionNo + i);
    const fs::path grading = base / number;
    const fs::path examinee = base / (number + ".bak");
    fs::copy(layout.grading, grading, fs::copy_options::recursive);
    fs::copy(layout.examinee, examinee, fs::copy_options::recursive);
    // The seed depends only on the index, so examinee 3 is the same in a room of 5 and a room of
    // 50 built with the same options.
    std::mt19937 random(static_cast<std::mt19937::result_type>(20261215 + i));
    const double ability = std::normal_distribution<double>(0, 1)(random);
    AnswerPaper(grading, examinee, options, random, ability);
    room.admission_numbers.push_back(number);
  }
  if (!options.build_folder.empty()) {
    // InstallPrograms does not copy this program, since only a room needs it.
    const fs::path batch = fs::path(options.build_folder) / "tools" / "batch" / "pingfen-batch";
    if (!fs::exists(batch)) throw std::runtime_error("not built: " + batch.string());
    fs::copy_file(batch, fs::path(layout.program) / "pingfen-batch",
                  fs::copy_options::overwrite_existing);
  }
  // The single exam's folders would only confuse the room.
  fs::remove_all(layout.grading);
  fs::remove_all(layout.examinee);
  // Build has already created this sysdata folder beside the program folder.
  BuildClientDb(fs::path(layout.program).parent_path() / "sysdata" / "client.mdb",
                room.admission_numbers);
  return room;
}

}  // namespace pingfen::sample
