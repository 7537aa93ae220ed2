/*
 * Checks folder choice end to end on a fake platform: a test writes a layout file or leaves it
 * out, calls Locate, and compares what FolderFor and PathFor return. The fixture creates the
 * program, settings and state folders under the fake root, so the state folder counts as writable
 * unless a test names another one. The last test goes through Settings::Load to show that settings
 * reading follows the same choice.
 */
#include "runtime/program_files.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_platform.h"
#include "runtime/settings.h"

namespace pingfen::runtime {
namespace {

class ProgramFilesTest : public ::testing::Test {
 protected:
  ProgramFilesTest()
      : program_(platform_.Root() + "/opt/pingfen/bin"),
        etc_(platform_.Root() + "/etc/pingfen"),
        var_(platform_.Root() + "/var/lib/pingfen") {
    for (const std::string& folder : {program_, etc_, var_}) (void)platform_.CreateFolders(folder);
    platform_.SetProgramFolder(program_);
  }
  // The assertion returns from this helper alone; a calling test would carry on after a failure.
  void WriteLayout(const std::string& text) {
    ASSERT_TRUE(platform_.WriteFile(program_ + "/" + kLayoutFileName, text));
  }
  // CR LF lines and a trailing separator are read as the folder.
  void InstallLayout() {
    WriteLayout("SettingsFolder = " + etc_ + "\r\nStateFolder = " + var_ + "/\r\n");
  }

  // Declared before the paths because their initializers call platform_.Root().
  platform::testing::FakePlatform platform_;
  std::string program_, etc_, var_;
};

TEST_F(ProgramFilesTest, PortableCopyKeepsEverythingBesideTheProgram) {
  const ProgramFiles files = ProgramFiles::Locate(platform_);
  EXPECT_FALSE(files.installed());
  for (const char* name : {"pingfen.ini", "torvex.mdb", "quendalog.dat", ".pingfen.lock",
                           "score.dat", "checkfile-grader", "*.log"}) {
    EXPECT_EQ(FolderFor(files, platform_, name), program_) << name;
  }
  // The program folder is "/opt/pingfen/bin" under the root, so the setup folder lands in its
  // parent, "/opt/pingfen".
  EXPECT_EQ(PathFor(files, platform_, kSetupFolderName), platform_.Root() + "/opt/pingfen/sysdata");
}

TEST_F(ProgramFilesTest, InstalledCopySplitsSettingsStateAndPrograms) {
  InstallLayout();
  const ProgramFiles files = ProgramFiles::Locate(platform_);
  ASSERT_TRUE(files.installed());
  // Some names differ in letter case from the table ("TORVEX.MDB", "sreturn.log") to prove the
  // match ignores it; the last three are not in the table and fall back to the program folder.
  struct Case {
    const char* name;
    std::string folder;
  } cases[] = {
      {"pingfen.ini", etc_},
      {"RunTorvex.xml", etc_},
      {"config.xml", etc_},
      {"TORVEX.MDB", etc_},
      {kSetupFolderName, etc_},
      {"quendalog.dat", var_},
      {"sreturn.log", var_},
      {"tping.log", var_},
      {"KRScore.log", var_},
      {"*.log", var_},
      {".pingfen.lock", var_},
      {"Score.dat", var_},
      {"err.dat", var_},
      {"tk.txt", var_},
      {"checkfile-grader", program_},
      {"pingfen-window", program_},
      {"xtras", program_},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderFor(files, platform_, c.name), c.folder) << c.name;
  EXPECT_EQ(PathFor(files, platform_, "torvex.mdb"), etc_ + "/torvex.mdb");
}

TEST_F(ProgramFilesTest, UserWithoutTheStateFolderGetsTheirOwn) {
  // The named state folder is never created, so it fails the writable check and the per-user
  // folder replaces it.
  WriteLayout("SettingsFolder = " + etc_ + "\nStateFolder = " + platform_.Root() + "/missing\n");
  platform_.SetEnv("XDG_STATE_HOME", platform_.Root() + "/state");
  ProgramFiles files = ProgramFiles::Locate(platform_);
  EXPECT_EQ(files.state_folder, platform_.Root() + "/state/pingfen");
  EXPECT_EQ(files.shared_state_folder, platform_.Root() + "/missing");
  EXPECT_EQ(FolderFor(files, platform_, "quendalog.dat"), platform_.Root() + "/state/pingfen");

  // A relative XDG_STATE_HOME is invalid: the home's default takes its place.
  platform_.SetEnv("XDG_STATE_HOME", "state");
  // HOME matters only now: the absolute XDG_STATE_HOME used above was taken before HOME was looked
  // at.
  platform_.SetEnv("HOME", platform_.Root() + "/home/ks");
  files = ProgramFiles::Locate(platform_);
  EXPECT_EQ(files.state_folder, platform_.Root() + "/home/ks/.local/state/pingfen");
}

TEST_F(ProgramFilesTest, LayoutWithoutAnAbsoluteSettingsFolderIsPortable) {
  // The third text has a relative settings folder, which is skipped; the fourth has none. In both,
  // a valid StateFolder alone does not make the copy installed.
  for (const char* text : {"", "# nothing\n", "SettingsFolder = etc/pingfen\nStateFolder = /var\n",
                           "StateFolder = /var/lib/pingfen\n"}) {
    WriteLayout(text);
    EXPECT_FALSE(ProgramFiles::Locate(platform_).installed()) << text;
  }
}

TEST_F(ProgramFilesTest, SettingsOfAnInstalledCopyComeFromItsSettingsFolder) {
  InstallLayout();
  // Both folders hold a pingfen.ini with a different code, so the value read back tells which file
  // was used.
  ASSERT_TRUE(platform_.WriteFile(program_ + "/pingfen.ini", "AccessCode = BESIDE\n"));
  ASSERT_TRUE(platform_.WriteFile(etc_ + "/pingfen.ini", "AccessCode = FROMETC\n"));
  const Settings settings = Settings::Load(platform_);
  EXPECT_EQ(settings.Get(key::kAccessCode), "FROMETC");
  EXPECT_EQ(settings.program_files().state_folder, var_);
}

}  // namespace
}  // namespace pingfen::runtime
