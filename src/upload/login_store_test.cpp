#include "upload/login_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux_platform.h"
#include "platform/testing/fake_platform.h"
#include "platform/testing/test_support.h"
#include "runtime/run_context.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"
#include "upload/scrambler.h"

namespace pingfen::upload {
namespace {

// A run log in a folder of its own, for the tests that store a login.
struct LogFixture {
  // examinee_folder is set after the log is constructed, so the log must not need the folder while
  // it is being built.
  explicit LogFixture(platform::Platform& platform) : log(platform, context, settings) {
    context.examinee_folder = folder.path() + "/";
  }
  // Reads through a LinuxPlatform of its own, since the fixture may have been given a fake one. A
  // missing log reads as empty, and the GB18030 bytes become UTF-8 so that they compare with the
  // literals here.
  std::string Text() const {
    platform::LinuxPlatform reader;
    return textnum::AnsiToUtf8Lossy(reader.ReadFile(folder.Sub("KRScore.log")).value_or(""),
                                    "GB18030")
        .value_or("");
  }
  // Declaration order matters: the log's constructor takes the context and the settings, so both
  // must come before it.
  platform::testing::ScopedTempFolder folder;
  runtime::RunContext context;
  runtime::Settings settings;
  runtime::RunLog log;
};

TEST(LoginStoreTest, KeepsTheCardAndThePasswordEncipheredUnderTheStoreKey) {
  platform::testing::FakePlatform platform;
  runtime::Settings settings;
  LogFixture run(platform);
  EXPECT_TRUE(StoreLogin(platform, settings, run.log, "A100", "秘密pw"));
  // Deciphering the raw registry value proves that it is not plain text, and that untouched
  // settings lead to this key.
  std::string stored = platform.RegistryGet(kLoginStoreKey, "pwd").value_or("");
  EXPECT_EQ(DecipherString(stored, "6195"), "秘密pw");
  StoredLogin login = LoadLogin(platform, settings);
  EXPECT_EQ(login.card, "A100");
  EXPECT_EQ(login.password, "秘密pw");
}

TEST(LoginStoreTest, APasswordThatCannotBeDecipheredReadsAsEmpty) {
  platform::testing::FakePlatform platform;
  runtime::Settings settings;
  LogFixture run(platform);
  StoreLogin(platform, settings, run.log, "A100", "pw");
  settings.Set(runtime::key::kPasswordStoreKey, "another key");
  EXPECT_EQ(LoadLogin(platform, settings).password, "");
  EXPECT_TRUE(platform.RegistrySet(kLoginStoreKey, "pwd", "plain text from elsewhere"));
  EXPECT_EQ(LoadLogin(platform, settings).password, "");
  EXPECT_EQ(LoadLogin(platform, settings).card, "A100");
}

TEST(LoginStoreTest, TheStoreFileIsTheOwnersAlone) {
  platform::testing::ScopedTempFolder config;
  // Set before the platform exists, so the store lands in the temporary folder and not in the
  // user's own configuration.
  platform::testing::ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
  platform::LinuxPlatform platform;
  runtime::Settings settings;
  LogFixture run(platform);
  ASSERT_TRUE(StoreLogin(platform, settings, run.log, "A100", "pw"));
  struct stat st {};
  ASSERT_EQ(::stat((config.path() + "/pingfen/registry.ini").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
  // owner, nothing for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(LoadLogin(platform, settings).password, "pw");
}

TEST(LoginStoreTest, EntriesPlantedInTheStoresPlaceAreLogged) {
  platform::testing::ScopedTempFolder config;
  platform::testing::ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
  const std::string store = config.Sub("pingfen/registry.ini");
  const std::string outside = config.Sub("outside.txt");
  platform::LinuxPlatform platform;
  runtime::Settings settings;
  LogFixture run(platform);
  // Nothing has been stored yet, so the folder must be made before a link can be planted in it.
  ASSERT_TRUE(platform.CreateFolders(config.Sub("pingfen")));
  ASSERT_TRUE(platform.WriteFile(outside, "not the store"));

  // A link to a file outside: replaced, the target untouched, and said so.
  ASSERT_EQ(::symlink(outside.c_str(), store.c_str()), 0);
  EXPECT_TRUE(StoreLogin(platform, settings, run.log, "A100", "pw"));
  // Had the write followed the link, this file would now hold the store.
  EXPECT_EQ(platform.ReadFile(outside), "not the store");
  EXPECT_FALSE(platform.IsSymlink(store));
  EXPECT_EQ(LoadLogin(platform, settings).password, "pw");
  EXPECT_NE(run.Text().find("75,\"" + std::string(runtime::kStoreEntryReplaced) + store + "\""),
            std::string::npos)
      << run.Text();

  // A folder: the login is not stored, and the log says why.
  ASSERT_TRUE(platform.RemoveFile(store));
  // The file stored above had to go first, because a folder cannot take a name that a file holds.
  ASSERT_TRUE(platform.CreateFolders(store));
  EXPECT_FALSE(StoreLogin(platform, settings, run.log, "B200", "pw2"));
  EXPECT_NE(run.Text().find("75,\"" + std::string(runtime::kStoreEntryIsFolder) + store + "\""),
            std::string::npos)
      << run.Text();
}

}  // namespace
}  // namespace pingfen::upload
