#include "answers/answer_generation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answers/result_package.h"
#include "answers/testing/answers_fixture.h"
#include "engine/field_cipher_io.h"
#include "winops/windows_operations.h"

namespace pingfen::answers {
namespace {

using testing::AnswersTest;
using testing::HaveCommand;

class AnswerGenerationTest : public AnswersTest {
 protected:
  AnswerGenerationTest() : windows_(platform_, session_.log, settings_) {}

  void SetUp() override {
    CreatePaper();
    CreateTotalDb(false);
    CreateClientDb();
  }

  // The usual paper: two choice questions, a fill-in, a true/false, two
  // typing questions, two Windows operations, browser and table items.
  void AddUsualPaper() {
    // AddQuestion takes the number, the type, the convention and, where given, the answer already
    // recorded. The objective questions start with answers that differ from the right ones, so
    // that a change shows.
    AddQuestion(1, 1, Text("5"), Text("1"));
    AddQuestion(2, 11, Text("3"), Text(""));
    AddQuestion(3, 26, Text("A#a@B[YN]"), Text("wrong"));
    AddQuestion(4, 27, Text("-1"), Text("0"));
    AddQuestion(5, 3, Text("100,20"));
    AddQuestion(6, 2, Text("50"));
    // Only this question has a date line, so its recorded answer is replaced by the date set,
    // while question 8 keeps "kept".
    AddQuestion(7, 4, Text("#10\r\nmd #\\made 5\r\nday\\-1 5"), Text("recorded"));
    AddQuestion(8, 4, Text("#5\r\nmd #\\other 5"), Text("kept"));
    AddQuestion(10, 5, Text("#Bcheckiefile|FAVR\\a.url#Bstartpage|about:blank"));
    AddQuestion(11, 5, Text("#Bcheckdeltable|a|b|c|stu|1"));
  }

  // A convention or answer as the paper stores it (enciphered when the
  // group "m_answer" is).
  db::Value Text(const std::string& text) {
    if (!enciphered_) return db::Value(text);
    return db::Value(
        engine::EncipherField(session_.Grading().cipher, text, engine::CipherMode::kAnswer));
  }

  std::string Answer(int number, const std::string& field = "M_StudentAnswer") {
    db::Value value = PaperField(number, field);
    if (value.IsNull()) return "<null>";
    std::string text = value.ToText();
    return enciphered_
               ? engine::DecipherField(session_.Grading().cipher, text, engine::CipherMode::kAnswer)
               : text;
  }

  // Marks the group as enciphered in tbl_encrypt and in the fixture's flag together; if only one
  // were set, the stored texts and the expectations would disagree.
  void Encipher() {
    session_.grading_db->Execute("insert into tbl_encrypt values ('m_answer', 1)");
    enciphered_ = true;
  }

  // Seeds both students with rows for questions 1 and 3 only, so a test can see that the other
  // student's rows stay and that no rows are added for the paper's other questions.
  void CreateClientDb() {
    auto client = db::Database::Create(grading_ + "/client.mdb");
    client->Execute(
        "create table tbl_answer (C_StudentID TEXT, I_QuestionNo INTEGER, M_StudentAnswer TEXT)");
    for (const char* id : {"2024001", "2024002"}) {
      for (int number : {1, 3}) {
        client->Execute("insert into tbl_answer values (?, ?, 'unanswered')",
                        {db::Value(id), db::Value(number)});
      }
    }
    client->Close();
    db::SetDatabasePassword(grading_ + "/client.mdb", "",
                            settings_.Get(runtime::key::kClientDbPassword));
  }

  std::vector<std::string> ClientAnswers(const std::string& id) {
    auto client =
        db::Database::Open(grading_ + "/client.mdb",
                           {.connect = ";pwd=" + settings_.Get(runtime::key::kClientDbPassword)});
    auto rows = client->Query(
        "select M_StudentAnswer from tbl_answer where C_StudentID=? order by I_QuestionNo",
        {db::Value(id)});
    std::vector<std::string> answers;
    for (; !rows->Eof(); rows->MoveNext()) {
      std::string text = rows->Get("M_StudentAnswer").ToText();
      answers.push_back(
          enciphered_ && text != "unanswered"
              ? engine::DecipherField(session_.Grading().cipher, text, engine::CipherMode::kAnswer)
              : text);
    }
    return answers;
  }

  void Generate() { GenerateAnswers(session_.Grading(), sink_, windows_); }

  bool NoPackagesLeft() {
    return ListMatchingFiles(session_.platform, session_.log, examinee_, "krxydoc", ".zip").empty();
  }

  winops::WindowsOperations windows_;
  bool enciphered_ = false;
};

TEST_F(AnswerGenerationTest, WholePaperIsAnswered) {
  AddUsualPaper();
  // The line break after the fourth character does not count: 4 characters and 16 of the 30 c's
  // make the 20 asked for by "100,20".
  Write(examinee_ + "testcn.dat", "\xd6\xd0\xce\xc4\xb4\xf2\xd7\xd6\r\n" + std::string(30, 'c'));
  Write(examinee_ + "testen.dat", "The quick brown fox\r\njumps over the lazy dog");
  Write(examinee_ + "stu.dbf", "table");
  session_.judging_date = "2010-05-10";

  Generate();

  EXPECT_EQ(Answer(1), "5");
  EXPECT_EQ(Answer(2), "3");
  EXPECT_EQ(Answer(3), "A@B");
  EXPECT_EQ(Answer(4), "-1");
  // The client database keeps all alternatives and loses only the marker, so "A#a@B[YN]" becomes
  // "A#a@B" there but "A@B" in the paper.
  EXPECT_EQ(ClientAnswers("2024001"), (std::vector<std::string>{"5", "A#a@B"}));
  EXPECT_EQ(ClientAnswers("2024002"), (std::vector<std::string>{"unanswered", "unanswered"}));
  // Chinese typing: count 20 of "中文打字" + 30 c's; English: the default 10.
  EXPECT_EQ(Read(examinee_ + "chin000.log"), "20\r\n");
  EXPECT_EQ(Read(examinee_ + "CResult.dat"),
            "\xd6\xd0\xce\xc4\xb4\xf2\xd7\xd6" + std::string(16, 'c') + "\r\n");
  EXPECT_EQ(Read(examinee_ + "engl000.log"), "10\r\n");
  EXPECT_EQ(Read(examinee_ + "EResult.dat"), "The quick \r\n");
  // Windows operations: both run; the date line's row records the date set.
  EXPECT_TRUE(platform_.FolderExists(examinee_ + "made"));
  EXPECT_TRUE(platform_.FolderExists(examinee_ + "other"));
  // back() on an empty list is undefined, so the test stops here when no date was set.
  ASSERT_FALSE(platform_.DateChanges().empty());
  EXPECT_EQ(platform_.DateChanges().back(), (platform::testing::FakeDate{2010, 5, 9}));
  EXPECT_EQ(Answer(7), "2010-05-09");
  EXPECT_EQ(Answer(8), "kept");
  // Browser and table items.
  EXPECT_EQ(Read(examinee_ + "Favorites/a.url"), "sfdsf\r\n");
  EXPECT_EQ(
      platform_.RegistryGet("HKCU\\Software\\Microsoft\\Internet Explorer\\Main", "Start Page"),
      "about:blank");
  EXPECT_FALSE(platform_.FileExists(examinee_ + "stu.dbf"));
  // Progress markers of the Windows-operation step.
  const std::string progress = Read(program_ + "/quendalog.dat");
  EXPECT_NE(progress.find("0\r\n1\r\n2\r\n3\r\n"), std::string::npos);
  EXPECT_NE(progress.find("4\r\n5\r\n100\r\n"), std::string::npos);
}

TEST_F(AnswerGenerationTest, FilterLimitsTheObjectiveAnswersAndSparesTheClientDatabase) {
  AddUsualPaper();
  // Questions 1, 2 and 4 keep their old answers, and the client database stays untouched even
  // though question 3 is selected and has a row there.
  session_.context.question_filter = {3, 7};
  Generate();
  EXPECT_EQ(Answer(1), "1");
  EXPECT_EQ(Answer(2), "");
  EXPECT_EQ(Answer(3), "A@B");
  EXPECT_EQ(Answer(4), "0");
  EXPECT_EQ(ClientAnswers("2024001"), (std::vector<std::string>{"unanswered", "unanswered"}));
  // Question 7 selects the Windows operations; question 10 is not selected.
  EXPECT_TRUE(platform_.FolderExists(examinee_ + "made"));
  EXPECT_FALSE(platform_.FileExists(examinee_ + "Favorites/a.url"));
}

TEST_F(AnswerGenerationTest, FillInAnswersOutsideTheFilterStayTheExamineesOwn) {
  // The examinee's own answer holds "#", "@" and a marker, which FirstAcceptedAnswers or
  // RemoveMarkers would change; it must come back exactly as it was.
  AddQuestion(3, 26, Text("A#a@B"), Text("mine#with hash@[YN]x"));
  AddQuestion(4, 26, Text("C#c"), Text("c"));
  session_.context.question_filter = {4};
  Generate();
  EXPECT_EQ(Answer(3), "mine#with hash@[YN]x");
  EXPECT_EQ(Answer(4), "C");
}

TEST_F(AnswerGenerationTest, EncipheredAnswersStayReadableByTheGraders) {
  Encipher();
  AddUsualPaper();
  Generate();
  EXPECT_EQ(Answer(1), "5");
  EXPECT_EQ(Answer(3), "A@B");
  EXPECT_EQ(ClientAnswers("2024001"), (std::vector<std::string>{"5", "A#a@B"}));
  EXPECT_TRUE(platform_.FolderExists(examinee_ + "made"));
  EXPECT_FALSE(Answer(7).empty());
}

TEST_F(AnswerGenerationTest, TypingFilesNeedTheirTextAndQuestion) {
  AddQuestion(5, 3, Text("100"));
  Write(examinee_ + "testen.dat", "no English typing question in this paper");
  Write(examinee_ + "type000.log", "examinee's own");
  Generate();
  EXPECT_FALSE(platform_.FileExists(examinee_ + "chin000.log"));  // no testcn.dat
  EXPECT_FALSE(platform_.FileExists(examinee_ + "CResult.dat"));
  EXPECT_FALSE(platform_.FileExists(examinee_ + "engl000.log"));  // no type-2 question
  EXPECT_FALSE(platform_.FileExists(examinee_ + "type000.log"));  // no type-12 question

  // The second field is the count, 35 here; the convention of question 5 has no second field and
  // gets 10.
  AddQuestion(12, 12, Text("60,35,x"));
  Write(examinee_ + "type000.log", "examinee's own");
  Write(examinee_ + "testcn.dat", "12345678901234567890");
  Generate();
  EXPECT_EQ(Read(examinee_ + "type000.log"), "35\r\n");
  EXPECT_EQ(Read(examinee_ + "chin000.log"), "10\r\n");
  EXPECT_EQ(Read(examinee_ + "CResult.dat"), "1234567890\r\n");
}

TEST_F(AnswerGenerationTest, ResultDocumentsAreUnpackedAndTheirArchivesRemoved) {
  if (!HaveCommand("zip")) GTEST_SKIP() << "zip (Info-ZIP) is not installed";
  const std::string package = root_ + "/package";
  Write(package + "/report.doc", "finished report");
  Zip(package, root_ + "/first.zip");
  // The folder is reused, so the second package holds report.doc with new content as well as
  // sheet.xls, while first.zip keeps the earlier content.
  Write(package + "/report.doc", "second package");
  Write(package + "/sheet.xls", "sheet");
  Zip(package, root_ + "/second.zip");
  AddQuestion(20, 6, Text("doc"), Text(""), db::Value(Bytes(root_ + "/first.zip")));
  AddQuestion(21, 6, Text("doc"), Text(""), db::Value(Bytes(root_ + "/second.zip")));
  // These bytes are no zip archive; the pass must go on past them without throwing.
  AddQuestion(22, 6, Text("doc"), Text(""),
              db::Value(db::Value::Blob{'n', 'o', 't', ' ', 'z', 'i', 'p'}));

  // Question 21 is left out, so sheet.xls must not appear and report.doc comes from question 20.
  session_.context.question_filter = {20, 22};
  Generate();
  EXPECT_EQ(Read(examinee_ + "report.doc"), "finished report");
  EXPECT_FALSE(platform_.FileExists(examinee_ + "sheet.xls"));
  EXPECT_TRUE(NoPackagesLeft());

  // With no filter both packages are unpacked, and the one of the later question overwrites
  // report.doc.
  session_.context.question_filter.clear();
  Generate();
  EXPECT_EQ(Read(examinee_ + "report.doc"), "second package");
  EXPECT_EQ(Read(examinee_ + "sheet.xls"), "sheet");
  EXPECT_TRUE(NoPackagesLeft());
}

TEST_F(AnswerGenerationTest, ErrorEndsThePassWithoutLeavingPackages) {
  if (!HaveCommand("zip")) GTEST_SKIP() << "zip (Info-ZIP) is not installed";
  EXPECT_TRUE(platform_.RemoveFile(root_ + "/system/data/total.mdb"));
  Write(root_ + "/package/a.doc", "a");
  Zip(root_ + "/package", root_ + "/a.zip");
  AddQuestion(20, 6, Text("doc"), Text(""), db::Value(Bytes(root_ + "/a.zip")));
  AddQuestion(21, 5, Text("#Bcheckiefile|FAVR\\a.url"));
  EXPECT_THROW(Generate(), textnum::Error);
  EXPECT_TRUE(NoPackagesLeft());
  EXPECT_FALSE(platform_.FileExists(examinee_ + "Favorites/a.url"));  // step 9 not reached
}

}  // namespace
}  // namespace pingfen::answers
