/*
 * Checks the INI store through its public calls: values that need escaping survive a write and a
 * read, hand-written text is understood, and edits leave the other lines in place. Each test
 * builds its own RegistryIni, so they share no state.
 */
#include "platform/registry_ini.h"

#include <gtest/gtest.h>

namespace pingfen::platform {
namespace {

TEST(RegistryIniTest, AwkwardValuesRoundTrip) {
  const std::string values[] = {"",
                                "plain",
                                "C:\\Windows\\System32\\logon.scr",
                                "a=b==c",
                                "line one\nline two\r\n",
                                "\\n is not a newline",
                                " padded ",
                                "中文 值"};
  RegistryIni ini;
  int i = 0;
  for (const std::string& value : values) {
    // The names hold an '=' themselves ("name=0", "name=1"), so the escaping of names is tested
    // along with that of values.
    ASSERT_TRUE(ini.Set("HKCU\\Key", "name=" + std::to_string(i++), value));
  }
  RegistryIni reread = RegistryIni::Parse(ini.Serialize());
  i = 0;
  for (const std::string& value : values) {
    EXPECT_EQ(reread.Get("HKCU\\Key", "name=" + std::to_string(i++)), value) << value;
  }
}

TEST(RegistryIniTest, HandWrittenFilesReadNaturally) {
  // Mixes CRLF line ends, a duplicate name, an indented header and a last line without a line
  // break.
  RegistryIni ini = RegistryIni::Parse(
      "; comment\r\n"
      "[HKCU\\Control Panel\\Desktop]\r\n"
      "SCRNSAVE.EXE=C:\\Windows\\logon.scr\r\n"
      "ScreenSaveTimeOut=60\r\n"
      "ScreenSaveTimeOut=600\r\n"
      "\r\n"
      "  [HKLM\\Software\\x]  \r\n"
      "v=1");
  EXPECT_EQ(ini.Get("HKCU\\Control Panel\\Desktop", "SCRNSAVE.EXE"), "C:\\Windows\\logon.scr");
  EXPECT_EQ(ini.Get("HKCU\\Control Panel\\Desktop", "screensavetimeout"), "600");  // last wins
  EXPECT_EQ(ini.Get("hklm\\software\\X", "V"), "1");
  EXPECT_FALSE(ini.Get("HKCU\\Missing", "v").has_value());
}

TEST(RegistryIniTest, EditsKeepTheRestOfTheFile) {
  RegistryIni ini = RegistryIni::Parse(
      "; keep me\n"
      "[A]\n"
      "x=1\n"
      "garbage line\n"
      "\n"
      "[B]\n"
      "y=2\n");
  // "a" must find [A], and the new line must land after the garbage line but before the blank one
  // that ends the section.
  ASSERT_TRUE(ini.Set("a", "z", "3"));
  // Removing the only value leaves the bare [B] header in the expected text.
  ASSERT_TRUE(ini.Delete("B", "y"));
  EXPECT_FALSE(ini.Delete("B", "y"));
  ASSERT_TRUE(ini.Set("C", "w", "4"));
  EXPECT_EQ(ini.Serialize(),
            "; keep me\n"
            "[A]\n"
            "x=1\n"
            "garbage line\n"
            "z=3\n"
            "\n"
            "[B]\n"
            "[C]\n"
            "w=4\n");
  EXPECT_FALSE(ini.Set("bad\nkey", "n", "v"));
}

}  // namespace
}  // namespace pingfen::platform
