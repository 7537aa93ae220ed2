/*
 * Lays out a complete exam on disk from two constant tables, the question types and the ten sample
 * questions. Build clears the output folder, creates the folders and then fills them: the grading
 * database, the question bank, the grader table, the setup database and the examinee's files, with
 * the programs copied last. The grading database and the question bank walk the same tables and
 * number generated questions alike, so a change to one loop has to be matched in the other.
 * Failures travel as exceptions, and a partly built exam stays where it is.
 */
#include "sample_exam.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "dbengine/database.h"
#include "gradingdb/paper_writer.h"
#include "gradingdb/shell_tables.h"
#include "office_documents.h"

namespace pingfen::sample {
namespace fs = std::filesystem;
namespace {

// One row feeds both databases: score, convention and answer go to the grading database, the title
// to the question bank. The pointers refer to constant text, so nothing here is owned or freed.
struct Question {
  int number;
  int type;
  int level;
  const char* full_score;
  const char* convention;
  const char* answer;  // nullptr = Null
  const char* title;
};

// The id is what Question::type refers to. A grader named here must also be among the files
// InstallPrograms copies, or a portable copy lacks it.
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

// Numbers must stay below 101, where the generated questions begin. Answers equal to the
// convention (1 and 4) stand beside differing ones (2, 3 and 5). Questions 8 to 10 have no answer
// text, as their results are files written by BuildExaminee.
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

// Turns a failed condition into the exception that Build promises its callers; the text is shown
// to the user as it stands.
void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// Replaces an existing file. Binary mode keeps the CR LF in the text as given, and a file that
// cannot be opened fails the stream and throws as well.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  Check(static_cast<bool>(out), "cannot write " + path.string());
}

std::unique_ptr<db::Database> CreateDb(const fs::path& path) {
  return db::Database::Create(path.string());
}

// The fallback applies only when the variable is not set; one set to an empty text is returned as
// empty.
std::string Setting(const char* env, const char* fallback) {
  const char* value = std::getenv(env);
  return value ? value : fallback;
}

// Enciphered, the score and answer field groups are marked in tbl_encrypt
// and their fields enciphered the way the exam shell does.
void BuildGradingDb(const fs::path& file, const Options& options) {
  auto db = CreateDb(file);
  gradingdb::CreateGradingTables(*db);

  // Left at its defaults when enciphering is off, and still passed to each AddPaperQuestion call.
  gradingdb::PaperCipher cipher;
  if (options.encipher) {
    cipher = {.scores = true, .answers = true, .key = Setting("PINGFEN_ENCIPHERKEY", "PelkaSorVi")};
  }
  // The rows become final together at Commit, which a throw in between skips. Declared after db,
  // the transaction is destroyed before the database it refers to.
  db::Transaction tx(*db);
  for (const auto& t : kTypes)
    gradingdb::AddQuestionType(*db, t.id, t.style, std::string(t.grader));
  for (const auto& q : kQuestions) {
    // The types above are added even without the sample questions, since generated questions use
    // type 1.
    if (options.generated_only) break;
    gradingdb::AddPaperQuestion(
        *db,
        {.number = q.number,
         .type = q.type,
         .full_score = q.full_score,
         .convention = q.convention,
         .answer = q.answer ? std::optional<std::string>(q.answer) : std::nullopt,
         .level = q.level,
         .analysis = "参考解析。",
         .record_no = 1000 + q.number,
         .difficulty = 1},
        cipher);
  }
  // Generated choice questions for benchmarks: numbers from 101 on.
  for (int i = 0; i < options.objective_questions; ++i) {
    const int number = 101 + i;
    // Runs through 1 to 15, the nonzero values of four bits, and starts again. The stored answer
    // equals it when i is a multiple of 3 or of 5: i = 1 gives 2 against 8, while i = 5 gives 6
    // against 6.
    const int mask = 1 + i % 15;
    gradingdb::AddPaperQuestion(*db,
                                {.number = number,
                                 .type = 1,
                                 .full_score = "1",
                                 .convention = std::to_string(mask),
                                 .answer = std::to_string(i % 3 == 0 ? mask : 1 + (i * 7) % 15),
                                 .record_no = 1000 + number,
                                 .difficulty = 1},
                                cipher);
  }
  // Set inside the same transaction, so the marks and the enciphered fields are committed
  // together.
  if (options.encipher) {
    gradingdb::SetGroupEnciphered(*db, "s_score", 1);
    gradingdb::SetGroupEnciphered(*db, "m_answer", 1);
  }
  tx.Commit();
}

void BuildQuestionBank(const fs::path& file, const Options& options, const std::string& password) {
  auto db = CreateDb(file);
  gradingdb::CreateQuestionBankTables(*db);
  db::Transaction tx(*db);
  db->Execute("insert into tbl_paper values (2)");  // multiple choice: proportional
  for (const auto& q : kQuestions) {
    if (options.generated_only) break;
    gradingdb::AddBankTitle(*db, q.number, q.title, q.type, q.level);
    // Only choice questions have options to list.
    if (q.type != 1) continue;
    for (const char* letter : kOptions) {
      gradingdb::AddBankOption(*db, q.number, letter, std::string("选项") + letter);
    }
  }
  // Numbers and type must match the generated rows of BuildGradingDb. These titles get no option
  // rows.
  for (int i = 0; i < options.objective_questions; ++i) {
    gradingdb::AddBankTitle(*db, 101 + i, "生成的选择题", 1, 1);
  }
  tx.Commit();
  // The password is set on the file by its path, so the rows are committed and the database closed
  // first.
  db->Close();
  db::SetDatabasePassword(file.string(), "", password);
}

// InsertOfficeGraders fills its rows by position, so the flag column has to stay before the
// program column.
void BuildGraderTable(const fs::path& file) {
  auto db = CreateDb(file);
  db->Execute("create table tbl_pinginfo (c_pingflag TEXT, c_pingexe TEXT)");
  InsertOfficeGraders(*db);
}

void BuildSetupDb(const fs::path& file, float base_score) {
  auto db = CreateDb(file);
  db->Execute("create table tbl_setup (C_FLDNAME TEXT, C_FLDVALUE TEXT)");
  // std::to_string writes six decimals, so a base score of 2.5 is stored as "2.500000".
  db->Execute("insert into tbl_setup values ('basescore', ?)", {std::to_string(base_score)});
  db->Execute("insert into tbl_setup values ('showpingtime', '0')");
}

// Written whatever the options say, so these files are there even when only generated questions
// are on the paper.
void BuildExaminee(const fs::path& folder) {
  // The typing exercise's result: 180 characters typed correctly.
  WriteText(folder / "engl000.log", "180,200\r\n");
  // The Windows operation: report.txt done.
  WriteText(folder / "report.txt", "年度报告\r\n");
  WriteOfficeDocuments(folder);
}

void InstallPrograms(const fs::path& build, const fs::path& program) {
  // The build subfolders are dropped: each program lands directly in the program folder under its
  // own file name. Existing copies are overwritten, since a program folder outside OUT is not
  // cleared beforehand.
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
  // The empty suffix stands for the database file itself. Removing a file that does not exist is
  // no error, so a fresh folder passes through unchanged.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    fs::remove(file.string() + suffix);
  }
}

}  // namespace

Layout Build(const Options& options) {
  const fs::path out = fs::absolute(options.out_folder);
  // Deletes the whole output folder, including a program folder that lies inside it.
  fs::remove_all(out);
  const fs::path program = options.program_folder.empty()
                               ? out / "program"
                               : fs::absolute(options.program_folder).lexically_normal();
  // The shared setup folder sits beside the program folder.
  const fs::path sysdata = program.parent_path() / "sysdata";
  // The values are matched by position to Layout's program, grading and examinee fields, so their
  // order matters.
  Layout layout{program.string(), (out / "grading").string(), (out / "examinee").string()};
  for (const auto& folder : {layout.program, layout.grading, layout.examinee, sysdata.string()}) {
    fs::create_directories(folder);
  }
  // The question bank's password is a setting of the module; follow its
  // environment override so both sides agree.
  const std::string bank_password = Setting("PINGFEN_QUESTIONBANKPASSWORD", "qdelt823147");
  // No old file needs removing here, because the grading folder lies in the output folder cleared
  // above.
  BuildGradingDb(fs::path(layout.grading) / "analysis.mdb", options);
  BuildQuestionBank(fs::path(layout.grading) / "pbase.mdb", options, bank_password);
  // An installed program folder may hold the tables of an earlier sample.
  RemoveDatabaseFile(program / "torvex.mdb");
  BuildGraderTable(program / "torvex.mdb");
  // Carries the same constant that main prints as the level, so the two agree.
  WriteText(program / "RunTorvex.xml", "<Paras><Grade>" + std::to_string(kExamLevel) +
                                           "</Grade><IsOperation>1</IsOperation></Paras>\r\n");
  RemoveDatabaseFile(sysdata / "info.mdb");
  BuildSetupDb(sysdata / "info.mdb", options.base_score);
  BuildExaminee(layout.examinee);
  if (!options.build_folder.empty()) InstallPrograms(options.build_folder, layout.program);
  return layout;
}

}  // namespace pingfen::sample
