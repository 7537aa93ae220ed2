#include "upload/login_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/fake_platform.h"
#include "platform/linux_platform.h"
#include "platform/test_support.h"
#include "runtime/settings.h"
#include "upload/scrambler.h"

namespace pingfen::upload {
namespace {

TEST(LoginStoreTest, KeepsTheCardAndThePasswordEncipheredUnderTheStoreKey) {
  FakePlatform platform;
  Settings settings;
  EXPECT_TRUE(StoreLogin(platform, settings, "A100", "秘密pw"));
  std::string stored = platform.RegistryGet(kLoginStoreKey, "pwd").value_or("");
  EXPECT_EQ(DecipherString(stored, "6195"), "秘密pw");
  StoredLogin login = LoadLogin(platform, settings);
  EXPECT_EQ(login.card, "A100");
  EXPECT_EQ(login.password, "秘密pw");
}

TEST(LoginStoreTest, APasswordThatCannotBeDecipheredReadsAsEmpty) {
  FakePlatform platform;
  Settings settings;
  StoreLogin(platform, settings, "A100", "pw");
  settings.Set(key::kPasswordStoreKey, "another key");
  EXPECT_EQ(LoadLogin(platform, settings).password, "");
  platform.RegistrySet(kLoginStoreKey, "pwd", "plain text from elsewhere");
  EXPECT_EQ(LoadLogin(platform, settings).password, "");
  EXPECT_EQ(LoadLogin(platform, settings).card, "A100");
}

TEST(LoginStoreTest, TheStoreFileIsTheOwnersAlone) {
  ScopedTempFolder config;
  ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
  LinuxPlatform platform;
  Settings settings;
  ASSERT_TRUE(StoreLogin(platform, settings, "A100", "pw"));
  struct stat st {};
  ASSERT_EQ(::stat((config.path() + "/pingfen/registry.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(LoadLogin(platform, settings).password, "pw");
}

}  // namespace
}  // namespace pingfen::upload
