#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>

#include "platform/testing/test_support.h"
#include "winops/shell_link.h"
#include "winops/shortcut_ops.h"
#include "winops/testing/winops_fixture.h"
#include "winops/windows_operations.h"

namespace pingfen::winops {
namespace {

std::string RunCommand(const std::string& command) {
  return platform::testing::RunShellCommand(command).text;
}

// The name goes into the shell command unquoted, so it must be a plain word.
bool HaveProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

class ShortcutTest : public testing::WinopsTest {
 protected:
  void RunConvention(const std::string& convention) {
    WindowsOperations operations(platform(), Writer(), "GB18030");
    operations.RunOperationConvention(examinee_, convention, 100, {2010, 5, 10});
  }
  std::string Desktop(const std::string& name) { return platform().DesktopFolder() + "/" + name; }
  // The UTF-16LE bytes of an ASCII text, to look for inside a .lnk file.
  static std::string Utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
      // Low byte first, then a zero high byte: "/e/" becomes 2F 00 65 00 2F 00. This holds for
      // ASCII only.
      out.push_back(c);
      out.push_back('\0');
    }
    return out;
  }
};

TEST_F(ShortcutTest, ShellLinkHeaderFields) {
  ShellLinkFields link;
  link.target = "/e/a.txt";
  link.working_folder = "/e/";
  std::string bytes = BuildShellLink(link, "GB18030");
  // Stops the test on a short result, since the fixed offsets below would reach past its end.
  ASSERT_GT(bytes.size(), 0x4Cu);
  // The explicit length keeps the zero bytes; without it the expected text would end at the first
  // one.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x4C\0\0\0", 4));
  EXPECT_EQ(bytes.substr(4, 4), std::string("\x01\x14\x02\0", 4));  // shell link class id
  // 0x92 is 0x02 + 0x10 + 0x80, one bit for each of the three flags. Where char is signed, the
  // byte would compare as -110 without the cast.
  EXPECT_EQ(static_cast<unsigned char>(bytes[20]), 0x92);  // link info, working dir, Unicode
  EXPECT_EQ(bytes.substr(0x3C, 4), std::string("\x05\0\0\0", 4));  // show command 5
  EXPECT_EQ(bytes.substr(0x38, 4), std::string(4, '\0'));          // icon index 0
  // Nine bytes are the eight of the path and its closing zero, so a longer path with the same
  // beginning does not match.
  EXPECT_NE(bytes.find(std::string("/e/a.txt\0", 9)), std::string::npos);
  EXPECT_NE(bytes.find(Utf16("/e/")), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));  // terminal block
}

TEST_F(ShortcutTest, DesktopShortcutKeepsDotsAndRemovesLnk) {
  std::filesystem::remove_all(platform().DesktopFolder());  // made again when missing
  RunConvention("#10\r\n^\\记事本.lnk|x#\\a.txt 5\r\n^\\v1.2.LNK|x#\\a.txt 5");
  EXPECT_TRUE(IsFile(Desktop("记事本.lnk")));
  EXPECT_TRUE(IsFile(Desktop("v1.2.lnk")));
  std::string link = ReadFile(Desktop("记事本.lnk"));
  EXPECT_NE(link.find(Utf16(E("a.txt"))), std::string::npos);
  EXPECT_NE(link.find(Utf16(examinee_ + "/")), std::string::npos);  // working folder
  std::vector<std::string> expected = {
      "正在获得约定中快捷方式文件名及目标名称......",
      "正在获得当前的桌面所在的路径......",
      "正在获取快捷方式实际文件名文件的目标地址......",
  };
  // The three lines must stand next to each other, counted from the first place where the opening
  // one appears.
  auto first = std::find(progress_.begin(), progress_.end(), expected[0]);
  ASSERT_NE(first, progress_.end());
  EXPECT_EQ(std::vector<std::string>(first, first + 3), expected);
}

TEST_F(ShortcutTest, FolderShortcutCutsTheNameAtItsFirstDot) {
  std::filesystem::remove_all(platform().DesktopFolder());
  WriteFile(E("sub/b.lnk"), "old");
  RunConvention(
      "#15\r\n^#\\sub\\b.lnk|x#\\a.txt 5\r\n^#\\v1.2.lnk|x#\\a.txt 5\r\n"
      "^#\\new\\c.lnk|x#\\a.txt 5");
  // ReadFile gives "<missing>" for an absent file, which also differs from "old"; only the target
  // search on the next line proves that the link was rewritten.
  EXPECT_NE(ReadFile(E("sub/b.lnk")), "old");
  EXPECT_NE(ReadFile(E("sub/b.lnk")).find(Utf16(E("a.txt"))), std::string::npos);
  EXPECT_TRUE(IsFile(E("v1.lnk")));
  EXPECT_TRUE(Missing(E("v1.2.lnk")));
  EXPECT_TRUE(IsFile(E("new/c.lnk")));  // the missing folder is made
}

TEST_F(ShortcutTest, NoShortcutForATargetContainingUn) {
  // "run" holds "un" in lower case and "UNinst" in capitals, so the refusal must ignore case. The
  // third line has no "|" and therefore no target.
  RunConvention(
      "#10\r\n^\\a.lnk|x#\\run.bat 5\r\n^#\\b.lnk|x#\\UNinst.exe 5\r\n"
      "^\\nobar.lnk 5");
  EXPECT_TRUE(Missing(Desktop("a.lnk")));
  EXPECT_TRUE(Missing(E("b.lnk")));
  EXPECT_TRUE(Missing(Desktop("nobar.lnk")));
}

TEST_F(ShortcutTest, ScreenSaverGoesToTheRegistryStore) {
  WriteFile(platform().SystemFolder() + "/ssstars.scr", "x");
  RunConvention("#10\r\nscreensafe ssstars 300 5");
  EXPECT_EQ(platform().RegistryGet(kDesktopKey, "SCRNSAVE.EXE"),
            platform().SystemFolder() + "/ssstars.scr");
  EXPECT_EQ(platform().RegistryGet(kDesktopKey, "ScreenSaveTimeOut"), "300");

  EXPECT_TRUE(SetScreenSaver(platform(), "missing.SCR", 60));
  EXPECT_EQ(platform().RegistryGet(kDesktopKey, "SCRNSAVE.EXE"), "");
  EXPECT_EQ(platform().RegistryGet(kDesktopKey, "ScreenSaveTimeOut"), "60");
}

TEST_F(ShortcutTest, SpecialFoldersAndPlatformName) {
  EXPECT_EQ(SpecialFolderPath(platform(), 0), platform().DesktopFolder());
  EXPECT_EQ(SpecialFolderPath(platform(), 2), platform().ProgramsFolder());
  EXPECT_EQ(SpecialFolderPath(platform(), 7), "");
  EXPECT_EQ(SystemFolder(platform()), platform().SystemFolder());
  struct Case {
    const char* name;
    int expected;
  } cases[] = {
      {"Linux", 2},      {"Fake", 2},         {"Windows NT 5.1", 2},       {"Windows 98", 1},
      {"Windows 95", 0}, {"Windows 2000", 2}, {"Win32s on Windows 3.1", 3}};
  for (const auto& c : cases) {
    platform().SetPlatformName(c.name);
    EXPECT_EQ(PlatformName(platform()), c.expected) << c.name;
  }
}

TEST_F(ShortcutTest, LnkinfoReadsTargetWorkingFolderAndShowCommand) {
  if (!HaveProgram("lnkinfo")) GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
  WriteFile(E("doc/a.txt"), "hello");
  RunConvention("#5\r\n^\\doc.lnk|x#\\doc\\a.txt 5");
  std::string info = RunCommand("lnkinfo '" + Desktop("doc.lnk") + "' 2>&1");
  // Takes the first line holding the label and returns what follows its ": ", so "Icon index : 0"
  // gives "0". An absent label gives a "<no ...>" text that fails the comparison readably.
  auto value_of = [&info](const std::string& label) {
    std::size_t at = info.find(label);
    if (at == std::string::npos) return std::string("<no " + label + ">");
    std::size_t colon = info.find(": ", at);
    return info.substr(colon + 2, info.find('\n', colon) - colon - 2);
  };
  EXPECT_EQ(value_of("Local path"), E("doc/a.txt")) << info;
  EXPECT_EQ(value_of("Working directory"), E("doc/")) << info;
  EXPECT_EQ(value_of("Show Window value"), "0x00000005") << info;
  EXPECT_EQ(value_of("Icon index"), "0") << info;
}

}  // namespace
}  // namespace pingfen::winops
