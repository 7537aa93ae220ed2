// pingfen-batch on rooms made by the sample-exam tool: the scores equal
// those of separate silent runs, and bad rooms are reported examinee by
// examinee without stopping the batch or writing outside the room.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "batch/csv.h"
#include "sample_exam_runs.h"

namespace pingfen::e2e {
namespace {

constexpr int kExaminees = 6;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string AdmissionNo(int i) { return std::to_string(2026121500001LL + i); }

// scores.csv as admission number -> column name -> cell.
using Sheet = std::map<std::string, std::map<std::string, std::string>>;
Sheet ReadSheet(const fs::path& csv) {
  const std::string text = ReadText(csv);
  EXPECT_EQ(text.substr(0, 3), batch::kUtf8Bom);
  const std::vector<batch::CsvRow> rows = batch::ParseCsv(text);
  Sheet sheet;
  if (rows.empty()) return sheet;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r].fields.size(), rows[0].fields.size());
    for (std::size_t c = 0; c < rows[r].fields.size() && c < rows[0].fields.size(); ++c)
      sheet[rows[r].fields[0]][rows[0].fields[c]] = rows[r].fields[c];
  }
  return sheet;
}

// Every stored score and note of a grading folder.
std::map<std::string, std::string> StoredResults(const fs::path& grading) {
  std::map<std::string, std::string> stored;
  auto db = db::Database::Open((grading / "analysis.mdb").string());
  for (const char* table : {"tbl_AnalysisPaper", "tbl_Account"}) {
    auto rows = db->OpenRecordset(std::string("select * from ") + table);
    for (; !rows->Eof(); rows->MoveNext()) {
      const std::string key = std::string(table) + ":" + rows->Get("I_QuestionNo").ToText();
      stored[key + ":score"] = rows->Get("S_GetScore").ToText();
      if (rows->HasField("m_error")) stored[key + ":notes"] = rows->Get("m_error").ToText();
      if (rows->HasField("C_StudentID")) stored[key + ":id"] = rows->Get("C_StudentID").ToText();
    }
  }
  return stored;
}

class BatchRunTest : public SampleExamTest {
 protected:
  fs::path MakeRoom(const std::string& name, int examinees) {
    const fs::path room = root_ / name;
    Run(bin_ + "/tools/sample-exam/pingfen-sample-exam",
        {room.string(), "--build", bin_, "--room", std::to_string(examinees)});
    return room;
  }

  int Run(const std::string& program, const std::vector<std::string>& args) {
    platform::ProcessHandle process = platform_.StartProcess(program, args, true);
    EXPECT_TRUE(process) << program;
    platform::WaitOutcome outcome = platform_.WaitProcess(process, std::chrono::seconds(240));
    if (outcome.result != platform::WaitResult::kExited) platform_.TerminateProcess(process);
    EXPECT_EQ(outcome.result, platform::WaitResult::kExited) << program;
    return outcome.exit_code;
  }

  int Batch(const fs::path& room, std::vector<std::string> args) {
    args.insert(args.begin(), room.string());
    return Run((room / "program" / "pingfen-batch").string(), args);
  }
};

TEST_F(BatchRunTest, SameScoresAsSilentRunsOneAfterAnother) {
  const fs::path room = MakeRoom("room", kExaminees);
  const fs::path copy = root_ / "silent";
  fs::copy(room, copy, fs::copy_options::recursive);

  ASSERT_EQ(Batch(room, {"--jobs", "2", "--out", (root_ / "out").string()}), 0);
  const Sheet sheet = ReadSheet(root_ / "out" / "scores.csv");
  ASSERT_EQ(sheet.size(), static_cast<std::size_t>(kExaminees));
  EXPECT_FALSE(fs::exists(root_ / "out" / ".jobs"));
  EXPECT_TRUE(fs::exists(root_ / "out" / "scores.xlsx"));
  for (int i = 0; i < kExaminees; ++i)
    EXPECT_TRUE(fs::exists(root_ / "out" / "考生" / (AdmissionNo(i) + ".html"))) << i;

  for (int i = 0; i < kExaminees; ++i) {
    const std::string number = AdmissionNo(i);
    SCOPED_TRACE(number);
    const std::string line = "0," + (copy / (number + ".bak")).string() + "/," +
                             (copy / number).string() + "," + number + ",0";
    ASSERT_EQ(Run((copy / "program" / "pingfen").string(), {line}), 0);
    EXPECT_EQ(StoredResults(room / number), StoredResults(copy / number));
    // The score line handed to the shell: "交卷|" level 1 | level 2 | total.
    std::vector<std::string> handed = {""};
    for (char ch : ReadText(root_ / "windows" / "clipboard")) {
      if (ch == '|') {
        handed.emplace_back();
      } else {
        handed.back() += ch;
      }
    }
    ASSERT_EQ(handed.size(), 4u);
    EXPECT_EQ(handed[0], "交卷");
    const char* columns[] = {"一级题分", "二级题分", "总分"};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(textnum::LeadingNumber(handed[k + 1]),
                textnum::LeadingNumber(sheet.at(number).at(columns[k])))
          << columns[k];
    }
    EXPECT_EQ(sheet.at(number).at("失败原因"), "");
  }
  const std::string report = ReadText(root_ / "out" / "report.html");
  EXPECT_NE(report.find("<svg class=\"chart histogram\""), std::string::npos);
  EXPECT_EQ(report.find("<script"), std::string::npos);
  EXPECT_EQ(report.find("http://"), report.find("http://www.w3.org/2000/svg"));
}

TEST_F(BatchRunTest, ParallelGradersLeaveScoresInTheirOwnWorkingFolder) {
  const fs::path room = MakeRoom("room", kExaminees);
  // A grader that writes "score.dat" into its working folder, slowly, so
  // that the two jobs' graders overlap: each examinee's score is the last
  // digit of its admission number, so a score read by the wrong run shows.
  const fs::path grader = room / "program" / "checkfile-grader";
  fs::remove(grader);
  WriteScript(grader,
              "#!/bin/sh\n"
              "folder=$(printf '%s' \"$1\" | head -n 1 | cut -d'`' -f1)\n"
              "number=$(basename \"$folder\" .bak)\n"
              "sleep 0.3\n"
              "printf '%s\\r\\n' \"${number#${number%?}}\" > score.dat\n");
  // A log of the program folder's own: the runs clean and write their logs
  // in their own folders, so that parallel runs never remove each other's.
  const fs::path earlier_log = room / "program" / "earlier.log";
  { std::ofstream(earlier_log) << "kept"; }
  ASSERT_EQ(Batch(room, {"--jobs", "2", "--out", (root_ / "out").string()}), 0);
  EXPECT_TRUE(fs::exists(earlier_log));
  for (const char* run_file : {"quendalog.dat", "sReturn.Log", "tping.log"})
    EXPECT_FALSE(fs::exists(room / "program" / run_file)) << run_file;
  for (int i = 0; i < kExaminees; ++i) {
    SCOPED_TRACE(AdmissionNo(i));
    auto db = db::Database::Open((room / AdmissionNo(i) / "analysis.mdb").string());
    auto row = db->OpenRecordset("select * from tbl_AnalysisPaper where I_QuestionNo=9");
    ASSERT_FALSE(row->Eof());
    EXPECT_EQ(textnum::LeadingNumber(row->Get("S_GetScore").ToText()), (i + 1) % 10);
  }
  // Nothing left behind in the program folder or the job folders.
  EXPECT_FALSE(fs::exists(room / "program" / "score.dat"));
  EXPECT_FALSE(fs::exists(root_ / "out" / ".jobs"));
}

TEST_F(BatchRunTest, BadExamineesAreReportedAndTheRestGraded) {
  const fs::path room = MakeRoom("room", kExaminees);
  // 2: no grading folder. 3: a damaged paper (no score sheet). 4: its
  // examinee folder is a link out of the room. 5: a second examinee folder
  // with a line break in its name.
  fs::remove_all(room / AdmissionNo(2));
  {
    auto db = db::Database::Open((room / AdmissionNo(3) / "analysis.mdb").string());
    db->Execute("drop table tbl_Account");
  }
  const fs::path outside = root_ / "outside";
  fs::rename(room / (AdmissionNo(4) + ".bak"), outside);
  fs::create_directory_symlink(outside, room / (AdmissionNo(4) + ".bak"));
  fs::create_directory(room / (AdmissionNo(5) + "\nevil.bak"));
  // 1: its grader kills the worker that runs it (SIGKILL: a sanitizer
  // build would catch a SIGSEGV and exit with a status of its own).
  const fs::path grader = room / "program" / "checkfile-grader";
  fs::rename(grader, room / "program" / "checkfile-grader.real");
  WriteScript(grader, "#!/bin/sh\ncase \"$1\" in *" + AdmissionNo(1) +
                          "*) kill -KILL $PPID; sleep 5;; esac\nexec \"$0.real\" \"$@\"\n");
  std::vector<std::string> outside_names;
  for (const auto& entry : fs::directory_iterator(outside))
    outside_names.push_back(entry.path().filename());

  EXPECT_EQ(Batch(room, {"--jobs", "2"}), 1);  // some failed
  fs::path out;
  for (const auto& entry : fs::directory_iterator(room)) {
    if (entry.path().filename().string().rfind("评分结果-", 0) == 0) out = entry.path();
  }
  ASSERT_FALSE(out.empty());
  const Sheet sheet = ReadSheet(out / "scores.csv");
  struct Case {
    int examinee;
    const char* reason;  // "" = graded
  } cases[] = {
      {0, ""},         {1, "评分进程异常结束(信号 9"}, {2, "没有评分文件夹"}, {3, "统计出现错误"},
      {4, "符号链接"}, {5, "考生文件夹不唯一"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdmissionNo(c.examinee));
    ASSERT_TRUE(sheet.count(AdmissionNo(c.examinee)));
    const auto& row = sheet.at(AdmissionNo(c.examinee));
    if (*c.reason == '\0') {
      EXPECT_EQ(row.at("失败原因"), "");
      EXPECT_NE(row.at("总分"), "");
    } else {
      EXPECT_NE(row.at("失败原因").find(c.reason), std::string::npos) << row.at("失败原因");
      EXPECT_EQ(row.at("总分"), "");
    }
  }
  // Nothing was written through the link.
  std::vector<std::string> outside_after;
  for (const auto& entry : fs::directory_iterator(outside))
    outside_after.push_back(entry.path().filename());
  std::sort(outside_names.begin(), outside_names.end());
  std::sort(outside_after.begin(), outside_after.end());
  EXPECT_EQ(outside_after, outside_names);
  const std::string report = ReadText(out / "report.html");
  EXPECT_NE(report.find("未能评分的考生"), std::string::npos);
  EXPECT_NE(report.find("2026121500006\nevil.bak"), std::string::npos);  // escaped text, shown
}

TEST_F(BatchRunTest, ListOnlyAndRefusals) {
  const fs::path room = MakeRoom("room", 3);
  const std::string a = AdmissionNo(0), b = AdmissionNo(1), c = AdmissionNo(2);
  // Relative folders from the list's folder; b twice with other folders.
  std::ofstream(room / "list.csv") << batch::kUtf8Bom << "准考证号,考生文件夹,评分文件夹\r\n"
                                   << a << "," << a << ".bak," << a << "\r\n"
                                   << b << "," << b << ".bak," << b << "\r\n"
                                   << b << "," << c << ".bak," << c << "\r\n"
                                   << "\"9,9\",x.bak,x\r\n";
  const fs::path out = root_ / "listed";
  EXPECT_EQ(Batch(room, {"--list", (room / "list.csv").string(), "--out", out.string()}), 1);
  const Sheet sheet = ReadSheet(out / "scores.csv");
  EXPECT_EQ(sheet.at(a).at("失败原因"), "");
  EXPECT_NE(sheet.at(b).at("失败原因").find("准考证号重复"), std::string::npos);
  EXPECT_NE(sheet.at("9,9").at("失败原因").find("逗号"), std::string::npos);

  // The same output folder again: refused, the earlier sheet kept.
  const std::string before = ReadText(out / "scores.csv");
  EXPECT_EQ(Batch(room, {"--out", out.string()}), 2);
  EXPECT_EQ(ReadText(out / "scores.csv"), before);

  // --only, and a number that is not in the room.
  const fs::path only = root_ / "only";
  EXPECT_EQ(Batch(room, {"--only", c + ",123", "--out", only.string()}), 1);
  const Sheet only_sheet = ReadSheet(only / "scores.csv");
  EXPECT_EQ(only_sheet.size(), 2u);
  EXPECT_EQ(only_sheet.at(c).at("失败原因"), "");
  EXPECT_EQ(only_sheet.at("123").at("失败原因"), "没有找到该考生");

  // A base folder that is not there: nothing graded, nothing made.
  const fs::path missing = root_ / "missing";
  EXPECT_EQ(Run((room / "program" / "pingfen-batch").string(), {missing.string()}), 2);
  EXPECT_FALSE(fs::exists(missing));
}

// The part of a page from `from` up to the next "</table>".
std::string Section(const std::string& page, const std::string& from) {
  const std::size_t start = page.find(from);
  if (start == std::string::npos) return "";
  return page.substr(start, page.find("</table>", start) - start);
}

TEST_F(BatchRunTest, EncipheredAnswersAreReadAsThePlainOnes) {
  // The same room twice, the second with enciphered scores and answers: the
  // options chosen and the examinees' pages read the same.
  const fs::path plain = MakeRoom("plain", 4);
  const fs::path enciphered = root_ / "enciphered";
  Run(bin_ + "/tools/sample-exam/pingfen-sample-exam",
      {enciphered.string(), "--build", bin_, "--room", "4", "--encipher"});
  ASSERT_EQ(Batch(plain, {"--out", (root_ / "plain-out").string()}), 0);
  ASSERT_EQ(Batch(enciphered, {"--out", (root_ / "enciphered-out").string()}), 0);
  const std::string plain_report = ReadText(root_ / "plain-out" / "report.html");
  const std::string options = Section(plain_report, "<table class=\"options\">");
  ASSERT_NE(options, "");
  EXPECT_NE(options.find("class=\"key\""), std::string::npos);  // a standard answer was read
  EXPECT_EQ(
      Section(ReadText(root_ / "enciphered-out" / "report.html"), "<table class=\"options\">"),
      options);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(AdmissionNo(i));
    const std::string page = AdmissionNo(i) + ".html";
    EXPECT_EQ(Section(ReadText(root_ / "enciphered-out" / "考生" / page), "<h2>失分的题目</h2>"),
              Section(ReadText(root_ / "plain-out" / "考生" / page), "<h2>失分的题目</h2>"));
  }
}

// A grader that stops for `seconds` at the examinees whose folder names hold
// one of `numbers`, writing its process id into `marker` first; the others
// are graded by the real grader.
void StopGraderAt(const fs::path& room, const std::vector<std::string>& numbers,
                  const fs::path& marker, int seconds) {
  const fs::path grader = room / "program" / "checkfile-grader";
  fs::rename(grader, room / "program" / "checkfile-grader.real");
  std::string cases;
  for (const std::string& number : numbers) cases += (cases.empty() ? "*" : "|*") + number + "*";
  WriteScript(grader, "#!/bin/sh\ncase \"$1\" in " + cases + ") echo $$ >> '" + marker.string() +
                          "'; exec sleep " + std::to_string(seconds) +
                          ";; esac\nexec \"$0.real\" \"$@\"\n");
}

// Whether a process has ended (gone, or a zombie no one has reaped yet).
bool Ended(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z';
}

// The sleeping graders of the workers the batch ended have ended with them
// (each leads a process group of its own); any still running is ended here,
// so that the test leaves nothing behind.
void ExpectStoppedGradersEnded(const fs::path& marker) {
  std::ifstream in(marker);
  for (int pid; in >> pid;) {
    for (int i = 0; i < 50 && !Ended(pid); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(Ended(pid)) << "the grader " << pid << " outlived its worker";
    ::kill(pid, SIGKILL);
  }
}

TEST_F(BatchRunTest, TimeoutEndsTheExamineeNotTheBatch) {
  const fs::path room = MakeRoom("room", 3);
  const fs::path marker = root_ / "stopped";
  StopGraderAt(room, {AdmissionNo(1)}, marker, 60);
  const fs::path out = root_ / "out";
  EXPECT_EQ(Batch(room, {"--jobs", "2", "--timeout", "2", "--out", out.string()}), 1);
  ExpectStoppedGradersEnded(marker);
  const Sheet sheet = ReadSheet(out / "scores.csv");
  EXPECT_EQ(sheet.at(AdmissionNo(0)).at("失败原因"), "");
  EXPECT_EQ(sheet.at(AdmissionNo(2)).at("失败原因"), "");
  EXPECT_NE(sheet.at(AdmissionNo(1)).at("失败原因").find("评分超时(超过2秒)"), std::string::npos)
      << sheet.at(AdmissionNo(1)).at("失败原因");
  EXPECT_FALSE(fs::exists(out / ".jobs"));
}

TEST_F(BatchRunTest, CtrlCStopsTheBatchAndWritesWhatWasGraded) {
  const fs::path room = MakeRoom("room", 5);
  const fs::path marker = root_ / "stopped";
  StopGraderAt(room, {AdmissionNo(2), AdmissionNo(3), AdmissionNo(4)}, marker, 60);
  const fs::path out = root_ / "out";
  platform::ProcessHandle batch =
      platform_.StartProcess((room / "program" / "pingfen-batch").string(),
                             {room.string(), "--jobs", "1", "--out", out.string()}, true);
  ASSERT_TRUE(batch);
  // Examinees 0 and 1 are graded once the third one's grader has started.
  for (int i = 0; i < 600 && !fs::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(fs::exists(marker));
  ASSERT_EQ(::kill(batch.id, SIGINT), 0);
  const platform::WaitOutcome outcome = platform_.WaitProcess(batch, std::chrono::seconds(30));
  if (outcome.result != platform::WaitResult::kExited) platform_.TerminateProcess(batch);
  ExpectStoppedGradersEnded(marker);
  EXPECT_EQ(outcome.exit_code, 130);
  const Sheet sheet = ReadSheet(out / "scores.csv");
  ASSERT_EQ(sheet.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(AdmissionNo(i));
    EXPECT_EQ(sheet.at(AdmissionNo(i)).at("失败原因"), i < 2 ? "" : "批量评分被中断,未评完");
  }
  EXPECT_TRUE(fs::exists(out / "report.html"));
  EXPECT_FALSE(fs::exists(out / ".jobs"));
}

TEST_F(BatchRunTest, WhatAKilledBatchLeftIsRemovedUnlessABatchHoldsIt) {
  const fs::path room = MakeRoom("room", 2);
  // Left by a batch killed yesterday: its job folders, a lock file, and a
  // file that is not the batch's own (kept).
  const fs::path left = room / "评分结果-2026-12-14" / ".jobs";
  fs::create_directories(left / "job-1");
  fs::create_directories(left / "job-12");
  std::ofstream(left / "job-1" / "quendalog.dat") << "1";
  std::ofstream(left / ".pingfen.lock");
  std::ofstream(left / "notes.txt") << "mine";
  // Held by a batch that is running.
  const fs::path held = room / "评分结果-2026-12-13" / ".jobs";
  fs::create_directories(held / "job-1");
  platform::FolderLockResult lock = platform_.LockFolders({held.string()}, {});
  ASSERT_TRUE(lock.lock);

  EXPECT_EQ(Batch(room, {"--out", (root_ / "out").string()}), 0);
  EXPECT_FALSE(fs::exists(left / "job-1"));
  EXPECT_FALSE(fs::exists(left / "job-12"));
  EXPECT_FALSE(fs::exists(left / ".pingfen.lock"));
  EXPECT_TRUE(fs::exists(left / "notes.txt"));
  EXPECT_TRUE(fs::exists(held / "job-1"));
  // An output folder a running batch holds is refused.
  EXPECT_EQ(Batch(room, {"--out", held.parent_path().string()}), 2);
  EXPECT_TRUE(fs::exists(held / "job-1"));
}

TEST_F(BatchRunTest, HelpAndVersion) {
  const fs::path room = MakeRoom("room", 1);
  EXPECT_EQ(Run((room / "program" / "pingfen-batch").string(), {"--help"}), 0);
  EXPECT_EQ(Run((room / "program" / "pingfen-batch").string(), {"--version"}), 0);
  EXPECT_EQ(Run((room / "program" / "pingfen-batch").string(), {"--bogus"}), 64);
}

}  // namespace
}  // namespace pingfen::e2e
