/*
 * Checks the CRLF replacement alone, then reading nodes from a config.xml written into the
 * fixture's program folder. What the callers rely on is that a bad file or path yields an empty
 * text and not an exception.
 */
#include "runcontrol/config_file.h"

#include <gtest/gtest.h>

#include "runcontrol/testing/main_fixture.h"

namespace pingfen::runcontrol {
namespace {

// Mixed case and two neighbouring matches are replaced, and blanks around a match stay. "CRL F" is
// left alone because the letters must be adjacent.
TEST(ExpandCrlf, FourLettersInAnyCaseBecomeALineBreak) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"first CRLF second", "first \r\n second"},
      {"aCrLfb", "a\r\nb"},
      {"crlfcrlf", "\r\n\r\n"},
      {"CRL F", "CRL F"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandCrlf(c.text), c.expected) << c.text;
}

class ConfigFileTest : public testing::MainFixture {};

TEST_F(ConfigFileTest, ReadsNodesRelativeToTheDocument) {
  ASSERT_TRUE(platform_.WriteFile(program_ + "/config.xml",
                                  "<ws><Services>http://exam/up.asmx?wsdl</Services>"
                                  "<LoadTime>lineCRLFnext</LoadTime></ws>"));
  EXPECT_EQ(ReadConfigValue(session_.platform, session_.settings, session_.log, "ws/Services"),
            "http://exam/up.asmx?wsdl");
  EXPECT_EQ(ReadConfigValue(session_.platform, session_.settings, session_.log, "ws/LoadTime"),
            "line\r\nnext");
  EXPECT_EQ(ReadConfigValue(session_.platform, session_.settings, session_.log, "ws/Missing"), "");
  // "ws/[bad" is not a valid XPath expression, yet the caller sees the same empty text as for a
  // node that is absent.
  EXPECT_EQ(ReadConfigValue(session_.platform, session_.settings, session_.log, "ws/[bad"), "");
  // Each call traces the reader's creation in the return log.
  std::string log = Read(program_ + "/sReturn.Log");
  EXPECT_NE(log.find("4 DOMDocument\r\n"), std::string::npos);
  EXPECT_NE(log.find("4 DOMDocument finish\r\n"), std::string::npos);
}

// The first read finds no file. The second finds one whose Services element is never closed, so
// its "x" must not be returned.
TEST_F(ConfigFileTest, MissingOrBrokenFileGivesEmptyText) {
  EXPECT_EQ(ReadConfigValue(session_.platform, session_.settings, session_.log, "ws/Services"), "");
  ASSERT_TRUE(platform_.WriteFile(program_ + "/config.xml", "<ws><Services>x</ws>"));
  EXPECT_EQ(ReadConfigValue(session_.platform, session_.settings, session_.log, "ws/Services"), "");
}

}  // namespace
}  // namespace pingfen::runcontrol
