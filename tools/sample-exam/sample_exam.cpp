#include "sample_exam.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "dbengine/database.h"
#include "gradingdb/field_cipher.h"
#include "gradingdb/shell_tables.h"
#include "office_documents.h"

namespace pingfen::sample {
namespace fs = std::filesystem;
namespace {

struct Question {
  int number;
  int type;
  int level;
  const char* full_score;
  const char* convention;
  const char* answer;  // nullptr = Null
  const char* title;
};

struct QuestionType {
  int id;
  const char* style;
  const char* grader;
};

// The Windows operation is graded by checkfile-grader (its convention names
// the files that must exist in the examinee folder); the office documents by
// pingfen-office-grader (see office_documents.h).
const QuestionType kTypes[] = {
    {1, "选择题", ""},
    {27, "是非题", ""},
    {26, "填空题", ""},
    {2, "英文打字", ""},
    {4, "Windows操作题", "checkfile-grader"},
    {30, "Word操作题", "pingfen-office-grader"},
};

const Question kQuestions[] = {
    {1, 1, 1, "2", "2", "2", "计算机中存储数据的最小单位是____。"},
    {2, 1, 1, "2", "5", "1", "下列属于输入设备的是____。(多选)"},
    {3, 1, 1, "2", "8", "4", "下列哪个是操作系统？"},
    {4, 27, 1, "2", "-1", "-1", "CPU 是计算机的核心部件。"},
    {5, 27, 1, "2", "0", "-1", "内存断电后数据不会丢失。"},
    {6, 26, 1, "4", "[NN]Beijing@北京#京", "beijing@京", "中国的首都，英文____，中文____。"},
    {7, 26, 1, "4", "CPU@内存", "cpu@硬盘", "计算机的运算部件是____，存储部件是____。"},
    {8, 2, 1, "10", "100,200,10,1", nullptr,
     "英文打字：The quick brown fox jumps over the lazy dog."},
    {9, 4, 2, "10", "report.txt", nullptr, "在考生文件夹下建立文件 report.txt。"},
    {10, 30, 2, "10", kOfficeConvention, nullptr,
     "编辑文档 report.docx、工作簿 budget.xlsx 和演示文稿 slides.pptx。"},
};

const char* kOptions[] = {"A", "B", "C", "D"};

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  Check(static_cast<bool>(out), "cannot write " + path.string());
}

std::unique_ptr<db::Database> CreateDb(const fs::path& path) {
  return db::Database::Create(path.string());
}

void BuildGradingDb(const fs::path& file, const Options& options) {
  auto db = CreateDb(file);
  gradingdb::CreateGradingTables(*db);

  db::Transaction tx(*db);
  for (const auto& t : kTypes) {
    db->Execute("insert into tbl_QuestionType values (?, ?, ?)", {t.id, t.style, t.grader});
  }
  for (const auto& q : kQuestions) {
    if (options.generated_only) break;
    db->Execute(
        "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score, M_TopicAns, "
        "M_StudentAnswer, m_analysis) values (?, ?, ?, ?, ?, ?)",
        {q.number, q.type, q.full_score, q.convention, q.answer ? db::Value(q.answer) : db::Value(),
         "参考解析。"});
    db->Execute(
        "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, I_Difficult, I_RecNo, "
        "S_Score) values (?, ?, ?, 1, ?, ?)",
        {q.number, q.type, q.level, 1000 + q.number, q.full_score});
  }
  // Generated choice questions for benchmarks: numbers from 101 on.
  for (int i = 0; i < options.objective_questions; ++i) {
    const int number = 101 + i;
    const int mask = 1 + i % 15;
    const std::string standard = std::to_string(mask);
    const std::string answer = std::to_string(i % 3 == 0 ? mask : 1 + (i * 7) % 15);
    db->Execute(
        "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score, M_TopicAns, "
        "M_StudentAnswer) values (?, 1, '1', ?, ?)",
        {number, standard, answer});
    db->Execute(
        "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, I_Difficult, I_RecNo, "
        "S_Score) values (?, 1, 1, 1, ?, '1')",
        {number, 1000 + number});
  }
  tx.Commit();
}

std::string Setting(const char* env, const char* fallback) {
  const char* value = std::getenv(env);
  return value ? value : fallback;
}

// Enciphers the score and answer field groups the way the exam shell would,
// and marks them in tbl_encrypt.
void EncipherGroups(const fs::path& file) {
  const std::string key = Setting("PINGFEN_ENCIPHERKEY", "PelkaSorVi");
  auto db = db::Database::Open(file.string());
  db::Transaction tx(*db);
  for (const char* table : {"tbl_AnalysisPaper", "tbl_Account"}) {
    auto rows =
        db->OpenRecordset(std::string("select * from ") + table, db::RecordsetType::kDynaset);
    const bool paper = std::string(table) == "tbl_AnalysisPaper";
    for (; !rows->Eof(); rows->MoveNext()) {
      rows->Edit();
      rows->Set("S_Score", gradingdb::FieldEncipher(rows->Get("S_Score").ToText(), key,
                                                    gradingdb::kScoreMode));
      if (paper) {
        for (const char* field : {"M_TopicAns", "M_StudentAnswer"}) {
          const db::Value& value = rows->Get(field);
          if (!value.IsNull()) {
            rows->Set(field, gradingdb::FieldEncipher(value.ToText(), key, gradingdb::kAnswerMode));
          }
        }
      }
      rows->Update();
    }
  }
  db->Execute("insert into tbl_encrypt values ('s_score', 1)");
  db->Execute("insert into tbl_encrypt values ('m_answer', 1)");
  tx.Commit();
}

void BuildQuestionBank(const fs::path& file, const Options& options, const std::string& password) {
  auto db = CreateDb(file);
  gradingdb::CreateQuestionBankTables(*db);
  db::Transaction tx(*db);
  db->Execute("insert into tbl_paper values (2)");  // multiple choice: proportional
  for (const auto& q : kQuestions) {
    if (options.generated_only) break;
    db->Execute("insert into tbl_Title values (?, ?, ?, ?)", {q.number, q.title, q.type, q.level});
    if (q.type != 1) continue;
    for (const char* letter : kOptions) {
      db->Execute("insert into tbl_ChoiceVice values (?, ?, ?)",
                  {q.number, letter, std::string("选项") + letter});
    }
  }
  for (int i = 0; i < options.objective_questions; ++i) {
    db->Execute("insert into tbl_Title values (?, '生成的选择题', 1, 1)", {101 + i});
  }
  tx.Commit();
  db->Close();
  db::SetDatabasePassword(file.string(), "", password);
}

void BuildGraderTable(const fs::path& file) {
  auto db = CreateDb(file);
  db->Execute("create table tbl_pinginfo (c_pingflag TEXT, c_pingexe TEXT)");
  InsertOfficeGraders(*db);
}

void BuildSetupDb(const fs::path& file, float base_score) {
  auto db = CreateDb(file);
  db->Execute("create table tbl_setup (C_FLDNAME TEXT, C_FLDVALUE TEXT)");
  db->Execute("insert into tbl_setup values ('basescore', ?)", {std::to_string(base_score)});
  db->Execute("insert into tbl_setup values ('showpingtime', '0')");
}

void BuildExaminee(const fs::path& folder) {
  // The typing exercise's result: 180 characters typed correctly.
  WriteText(folder / "engl000.log", "180,200\r\n");
  // The Windows operation: report.txt done.
  WriteText(folder / "report.txt", "年度报告\r\n");
  WriteOfficeDocuments(folder);
}

void InstallPrograms(const fs::path& build, const fs::path& program) {
  const std::vector<fs::path> files = {
      build / "app" / "pingfen",
      build / "tools" / "graders" / "checkfile-grader",
      build / "tools" / "office-grader" / "pingfen-office-grader",
  };
  for (const auto& f : files) {
    Check(fs::exists(f), "not built: " + f.string());
    fs::copy_file(f, program / f.filename(), fs::copy_options::overwrite_existing);
  }
  // Runs that show a window become pingfen-window; it exists when Qt was found.
  const fs::path window = build / "app" / "pingfen-window";
  if (fs::exists(window)) {
    fs::copy_file(window, program / window.filename(), fs::copy_options::overwrite_existing);
  }
}

// Removes a database file made by an earlier sample with the journal files
// an older build may have left beside it.
void RemoveDatabaseFile(const fs::path& file) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    fs::remove(file.string() + suffix);
  }
}

}  // namespace

Layout Build(const Options& options) {
  const fs::path out = fs::absolute(options.out_folder);
  fs::remove_all(out);
  const fs::path program = options.program_folder.empty()
                               ? out / "program"
                               : fs::absolute(options.program_folder).lexically_normal();
  // The shared setup folder sits beside the program folder.
  const fs::path sysdata = program.parent_path() / "sysdata";
  Layout layout{program.string(), (out / "grading").string(), (out / "examinee").string()};
  for (const auto& folder : {layout.program, layout.grading, layout.examinee, sysdata.string()}) {
    fs::create_directories(folder);
  }
  // The question bank's password is a setting of the module; follow its
  // environment override so both sides agree.
  const std::string bank_password = Setting("PINGFEN_QUESTIONBANKPASSWORD", "qdelt823147");
  BuildGradingDb(fs::path(layout.grading) / "analysis.mdb", options);
  if (options.encipher) EncipherGroups(fs::path(layout.grading) / "analysis.mdb");
  BuildQuestionBank(fs::path(layout.grading) / "pbase.mdb", options, bank_password);
  // An installed program folder may hold the tables of an earlier sample.
  RemoveDatabaseFile(program / "torvex.mdb");
  BuildGraderTable(program / "torvex.mdb");
  WriteText(program / "RunTorvex.xml", "<Paras><Grade>" + std::to_string(kExamLevel) +
                                           "</Grade><IsOperation>1</IsOperation></Paras>\r\n");
  RemoveDatabaseFile(sysdata / "info.mdb");
  BuildSetupDb(sysdata / "info.mdb", options.base_score);
  BuildExaminee(layout.examinee);
  if (!options.build_folder.empty()) InstallPrograms(options.build_folder, layout.program);
  return layout;
}

}  // namespace pingfen::sample
