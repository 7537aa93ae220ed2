/*
 * Writes small parameter files into the fixture's program folder, reads them back and checks the
 * properties and the run log text. Most tests go through ReadParameterFile, which also covers the
 * file search; two call Load directly to reach cases that the search would hide or to read the
 * same path again.
 */
#include "runcontrol/exam_parameters.h"

#include <gtest/gtest.h>

#include "runcontrol/testing/main_fixture.h"

namespace pingfen::runcontrol {
namespace {

class XParasTest : public testing::MainFixture {
 protected:
  void SetUp() override { session_.context.examinee_folder = examinee_; }
  void WriteParas(const std::string& name, const std::string& xml) {
    // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(platform_.WriteFile(program_ + "/" + name, xml));
  }
  // GoogleTest builds a new fixture for each test, so every test starts from the constructor's
  // defaults.
  ExamParameters paras_;
};

TEST_F(XParasTest, NoParameterFileKeepsTheDefaults) {
  ReadParameterFile(platform_, session_.settings.program_files(), session_.log, paras_);
  EXPECT_TRUE(paras_.IsOperation());
  EXPECT_EQ(paras_.SubjectCode(), 4);
  EXPECT_EQ(paras_.Grade(), -1);
  EXPECT_FALSE(paras_.IsDemo());
  EXPECT_FALSE(paras_.NetworkMode());
  // An empty path together with the absent log shows that the read stopped at the file search,
  // before Load.
  EXPECT_EQ(paras_.xml_file, "");
  EXPECT_EQ(RunLogText(), "<missing>");
}

// Grade 2 and subject 7 differ from the defaults -1 and 4, so a node that is not read shows up.
// The blanks around the Demo value must be gone before the comparison with "1", and "True" must
// match "TRUE" in any letter case.
TEST_F(XParasTest, ReadsEveryProperty) {
  WriteParas("RunTorvex.xml",
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
             "<Paras><IsNet>1</IsNet><GradeDesc>二级</GradeDesc><Demo> 1 </Demo>"
             "<SvrName>\\\\server\\demo</SvrName><Grade>2</Grade><SubjectCode>7</SubjectCode>"
             "<IsOperation>True</IsOperation></Paras>");
  ReadParameterFile(platform_, session_.settings.program_files(), session_.log, paras_);
  EXPECT_EQ(paras_.xml_file, program_ + "/RunTorvex.xml");
  EXPECT_TRUE(paras_.NetworkMode());
  EXPECT_EQ(paras_.DemoLevelFolder(), "二级");
  EXPECT_TRUE(paras_.IsDemo());
  EXPECT_EQ(paras_.DemoServer(), "\\\\server\\demo");
  EXPECT_EQ(paras_.Grade(), 2);
  EXPECT_EQ(paras_.SubjectCode(), 7);
  EXPECT_TRUE(paras_.IsOperation());
}

// Each row gives the body of Paras and the values expected after the read. All rows share one
// paras_, so they also rely on Load resetting it: grade 3 of the sixth row must be -1 again in the
// seventh.
TEST_F(XParasTest, NodeRules) {
  struct Case {
    const char* body;
    bool is_operation;
    int grade;
    int subject;
    bool is_net;
  } cases[] = {
      {"", false, -1, 4, false},  // a missing IsOperation node gives false
      {"<IsOperation>TRUE</IsOperation>", true, -1, 4, false},
      {"<IsOperation>1</IsOperation>", true, -1, 4, false},
      {"<IsOperation>yes</IsOperation>", false, -1, 4, false},
      {"<Grade>二级</Grade><SubjectCode>x</SubjectCode>", false, -1, 4, false},
      {"<Grade>3</Grade><IsNet>true</IsNet>", false, 3, 4, false},
      {"<IsNet>1</IsNet><SubjectCode>0</SubjectCode>", false, -1, 0, true},
  };
  for (const auto& c : cases) {
    WriteParas("RunTorvex.xml", std::string("<Paras>") + c.body + "</Paras>");
    ReadParameterFile(platform_, session_.settings.program_files(), session_.log, paras_);
    EXPECT_EQ(paras_.IsOperation(), c.is_operation) << c.body;
    EXPECT_EQ(paras_.Grade(), c.grade) << c.body;
    EXPECT_EQ(paras_.SubjectCode(), c.subject) << c.body;
    EXPECT_EQ(paras_.NetworkMode(), c.is_net) << c.body;
  }
}

// The second read calls Load directly and uses the xml_file that the first read stored. With an
// empty Paras, grade 2 must fall back to -1.
TEST_F(XParasTest, DefaultsComeBackOnEveryRead) {
  WriteParas("RunTorvex.xml", "<Paras><Grade>2</Grade></Paras>");
  ReadParameterFile(platform_, session_.settings.program_files(), session_.log, paras_);
  ASSERT_EQ(paras_.Grade(), 2);
  WriteParas("RunTorvex.xml", "<Paras/>");
  EXPECT_TRUE(paras_.Load(platform_, session_.log));
  EXPECT_EQ(paras_.Grade(), -1);
}

// The unclosed Grade tag fails the parse before any node is read, so the grade stays -1 although
// the text holds a 2.
TEST_F(XParasTest, BrokenFileIsLoggedWithCodeFour) {
  WriteParas("RunTorvex.xml", "<Paras><Grade>2</Paras>");
  ReadParameterFile(platform_, session_.settings.program_files(), session_.log, paras_);
  EXPECT_EQ(paras_.Grade(), -1);
  EXPECT_EQ(RunLogText(), "4,\"[InitXParasObject]附加参数文件[" + program_ +
                              "/RunTorvex.xml]不是标准的Xml格式文件！\"\r\n");
}

// Load is called directly because ReadParameterFile returns quietly when the file is missing and
// would never produce this message.
TEST_F(XParasTest, MissingFileErrorText) {
  paras_.xml_file = program_ + "/gone.xml";
  const platform::Status read = paras_.Load(platform_, session_.log);
  EXPECT_FALSE(read);
  EXPECT_EQ(read.message(), "附加参数文件[" + program_ + "/gone.xml]不存在！");
}

// 99999999999 passes the numeric test but exceeds 2147483647, the largest 32-bit value, so the
// conversion throws inside Load. The log is searched, not compared whole, because
// ReadParameterFile adds a record of its own after Load's.
TEST_F(XParasTest, OverflowingGradeIsLoggedAndFails) {
  WriteParas("RunTorvex.xml", "<Paras><Grade>99999999999</Grade></Paras>");
  ReadParameterFile(platform_, session_.settings.program_files(), session_.log, paras_);
  EXPECT_NE(RunLogText().find("4,\"[GetParasValue]溢出\""), std::string::npos);
}

// Covers two things at once: the name differs in letter case from the one searched for, and the
// bytes are not UTF-8. GB18030 extends GB2312, so the declared encoding fits the bytes, and the
// folder text must come back as UTF-8.
TEST_F(XParasTest, FileNameLetterCaseAndLegacyCodePage) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"gb2312\"?><Paras><GradeDesc>一级</GradeDesc>"
      "<Grade>1</Grade></Paras>";
  WriteParas("runtorvex.XML", *textnum::Utf8ToAnsi(xml, "GB18030"));
  ReadParameterFile(platform_, session_.settings.program_files(), session_.log, paras_);
  EXPECT_EQ(paras_.Grade(), 1);
  EXPECT_EQ(paras_.DemoLevelFolder(), "一级");
}

}  // namespace
}  // namespace pingfen::runcontrol
