// Grading a generated paper of 2,000 objective questions (choice under each
// scoring rule, fill-in with markers and escapes, true/false) through the
// grading pass, plain and with the score and answer fields enciphered.
// Baselines, in the same run: a pass that only reads each row and writes a
// fixed S_GetScore inside one transaction; for the enciphered paper, the
// same pass deciphering the three fields it reads and enciphering the score
// it writes.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbengine/database.h"
#include "engine/field_cipher_io.h"
#include "engine/grading_pass.h"
#include "gradingdb/shell_tables.h"
#include "platform/testing/fake_platform.h"
#include "runtime/settings.h"
#include "session/session.h"

namespace pingfen::bench {
namespace {

constexpr int kQuestions = 2000;

struct GeneratedQuestion {
  int type;
  std::string full_score, convention, answer;
};

// Half choice, three tenths fill-in, a fifth true/false.
GeneratedQuestion Generate(int i) {
  static const char* const kMarkers[] = {"[NN]", "[NY]", "[YN]", "[YY]", ""};
  const int kind = i % 10;
  if (kind < 5) {
    const int standard = i % 15 + 1;
    const int answers[] = {standard, standard & (standard - 1), standard | 16, 0};
    const int answer = answers[i % 4];
    return {1, std::to_string(1 + i % 4), std::to_string(standard),
            answer ? std::to_string(answer) : std::string()};
  }
  if (kind < 8) {
    const std::string marker = kMarkers[i % 5];
    const std::string convention = marker + "Abc\\@x@d#E#f@g h\\#" + std::to_string(i);
    const std::string answer =
        i % 3 ? "abc\\@x@e@gh\\#" + std::to_string(i) : "ABC@x@zz@g h#" + std::to_string(i);
    return {26, "4", convention, answer};
  }
  const char* const tf[] = {"-1", "0"};
  return {27, "2", tf[i % 2], i % 5 ? tf[(i / 2) % 2] : ""};
}

class BenchPaper {
 public:
  BenchPaper(int rule, bool enciphered) : session_(platform_, settings_) {
    runtime::RunContext& context = session_.context;
    context.examinee_folder = platform_.Root() + "/exam/";
    context.grading_folder = platform_.Root() + "/grading";
    for (const std::string& folder : {context.examinee_folder, context.grading_folder}) {
      const platform::Status made = platform_.CreateFolders(folder);
      if (!made) throw std::runtime_error(made.ToString());
    }

    const std::string bank = context.grading_folder + "/pbase.mdb";
    {
      auto db = db::Database::Create(bank);
      gradingdb::CreateQuestionBankTables(*db);
      db->Execute("insert into tbl_paper values (?)", {rule});
      db->Close();
    }
    db::SetDatabasePassword(bank, "", settings_.Get(runtime::key::kQuestionBankPassword));

    session_.grading_db = db::Database::Create(context.grading_folder + "/analysis.mdb");
    db::Database& grading_db = *session_.grading_db;
    gradingdb::CreateGradingTables(grading_db);
    grading_db.Execute("insert into tbl_QuestionType values (1, '选择题', NULL)");
    grading_db.Execute("insert into tbl_QuestionType values (26, '填空题', NULL)");
    grading_db.Execute("insert into tbl_QuestionType values (27, '是非题', NULL)");
    for (const char* group : {"s_score", "m_answer"}) {
      grading_db.Execute("insert into tbl_encrypt values (?, ?)", {group, enciphered ? 1 : 0});
    }
    db::Transaction transaction(grading_db);
    for (int i = 1; i <= kQuestions; ++i) {
      const GeneratedQuestion q = Generate(i);
      grading_db.Execute(
          "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score, M_TopicAns, "
          "M_StudentAnswer) values (?, ?, ?, ?, ?)",
          {i, q.type, Stored(q.full_score, enciphered, engine::CipherMode::kScore),
           Stored(q.convention, enciphered, engine::CipherMode::kAnswer),
           Stored(q.answer, enciphered, engine::CipherMode::kAnswer)});
    }
    transaction.Commit();
  }

  session::Session& session() { return session_; }

 private:
  db::Value Stored(const std::string& text, bool enciphered, engine::CipherMode mode) {
    return db::Value(enciphered ? engine::EncipherField(session_.Grading().cipher, text, mode)
                                : text);
  }

  platform::testing::FakePlatform platform_;
  runtime::Settings settings_;
  session::Session session_;
};

class NoOperations : public engine::OperationGrader {
 public:
  void GradeOperationType(const engine::GradingContext&, std::int16_t, const std::string&,
                          const std::string&) override {}
};

class NoProgress : public engine::ProgressObserver {
 public:
  void ShowProgress(const std::string&) override {}
};

// Args: scoring rule (1 all or nothing, 2 proportional, 3 half credit),
// enciphered (0/1).
void BM_GradeObjectivePaper(benchmark::State& state) {
  BenchPaper paper(static_cast<int>(state.range(0)), state.range(1) != 0);
  NoOperations operations;
  NoProgress progress;
  for (auto _ : state) {
    engine::GradingPass(paper.session().Grading(), operations, progress, "");
  }
  state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(BM_GradeObjectivePaper)
    ->ArgNames({"rule", "enciphered"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

// The least a grading pass must do: read every row once and write a score
// (enciphered: decipher what it reads, encipher what it writes).
void BM_BaselineFixedScore(benchmark::State& state) {
  const bool enciphered = state.range(0) != 0;
  BenchPaper paper(1, enciphered);
  session::Session& session = paper.session();
  const engine::GradingContext run = session.Grading();
  db::Database& grading_db = *session.grading_db;
  auto read = [&](const db::Recordset& row, const char* field, engine::CipherMode mode) {
    std::string text = row.Get(field).ToText();
    return enciphered ? engine::DecipherField(run.cipher, std::move(text), mode) : text;
  };
  for (auto _ : state) {
    db::Transaction transaction(grading_db);
    auto rows =
        grading_db.OpenRecordset("select * from tbl_analysispaper", db::RecordsetType::kDynaset);
    for (; !rows->Eof(); rows->MoveNext()) {
      benchmark::DoNotOptimize(read(*rows, "M_TopicAns", engine::CipherMode::kAnswer));
      benchmark::DoNotOptimize(read(*rows, "M_StudentAnswer", engine::CipherMode::kAnswer));
      benchmark::DoNotOptimize(read(*rows, "S_Score", engine::CipherMode::kScore));
      rows->Edit();
      // Every score is enciphered afresh, as the graders write it.
      rows->Set(
          "S_GetScore",
          db::Value(enciphered ? engine::EncipherField(run.cipher, "1", engine::CipherMode::kScore)
                               : std::string("1")));
      rows->Update();
    }
    rows->Close();
    transaction.Commit();
  }
  state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(BM_BaselineFixedScore)
    ->ArgNames({"enciphered"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pingfen::bench

BENCHMARK_MAIN();
