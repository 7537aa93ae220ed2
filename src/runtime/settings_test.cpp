#include "runtime/settings.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_platform.h"

namespace pingfen::runtime {
namespace {

TEST(Settings, DefaultsCarryTheBuiltInValues) {
  Settings settings;
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {key::kAccessCode, "MT3817"},
      {key::kQuestionBankPassword, "qdelt823147"},
      {key::kClientDbPassword, "vorna3920467"},
      {key::kEncipherKey, "PelkaSorVi"},
      {key::kDecipherKey, "PelkaSorVu"},
      {key::kAnsiCodePage, "GB18030"},
      {key::kResourceLevel, "3"},
      {key::kDriveTable, ""},
      {key::kPasswordStoreKey, "6195"},
  };
  for (const auto& c : cases) EXPECT_EQ(settings.Get(c.key), c.value) << c.key;
  EXPECT_EQ(settings.GetInt(key::kGraderTimeoutSeconds), 240);
  EXPECT_EQ(settings.GetInt(key::kMediaTimeoutMinutes), 100);
  EXPECT_EQ(settings.GetInt(key::kMessageTimeoutSeconds), 30);
  EXPECT_EQ(settings.GetInt(key::kOfficePauseMs), 5000);
  EXPECT_EQ(settings.GetInt(key::kCreatePauseMs), 2000);
  EXPECT_EQ(settings.GetInt(key::kMaxPackageBytes), 536870912);
  EXPECT_EQ(settings.GetInt(key::kMaxExchangeFileBytes), 1048576);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(settings.GetInt(key::kGraderMaxAddressSpaceMiB), 2048);
#endif
  EXPECT_EQ(settings.GetInt(key::kGraderMaxCpuSeconds), 120);
  EXPECT_EQ(settings.Get(key::kEditionComment), "");
  EXPECT_EQ(Settings::FromText("EditionComment = 广东版\n").Get(key::kEditionComment), "广东版");
  EXPECT_EQ(settings.GetInt(key::kScrambleKey), 15);
  EXPECT_FALSE(settings.GetBool(key::kAllowSystemDateChange));
  EXPECT_EQ(settings.Get("NoSuchKey"), "");
  EXPECT_EQ(settings.GetInt("NoSuchKey"), 0);
}

TEST(Settings, FileFormatKeyValueLines) {
  // The text mixes a byte order mark, CRLF and LF endings, a section header, odd letter case and
  // blanks around key and value.
  Settings settings = Settings::FromText(
      "\xEF\xBB\xBF# comment\r\n"
      "; another\r\n"
      "[pingfen]\r\n"
      "  graderTIMEOUTseconds =  5 \r\n"
      "DriveTable = C=/srv/c;D=/srv/d\r\n"
      "ScrambleKey = 0x2A\n"
      "AllowSystemDateChange = Yes\n"
      "MediaTimeoutMinutes = soon\n"
      "this line has no equals sign\n"
      "Unheard = 1\n");
  EXPECT_EQ(settings.GetInt(key::kGraderTimeoutSeconds), 5);
  // The line is split at its first equals sign; the later ones belong to the value.
  EXPECT_EQ(settings.Get(key::kDriveTable), "C=/srv/c;D=/srv/d");
  // 0x2A is 2 * 16 + 10 = 42.
  EXPECT_EQ(settings.GetInt(key::kScrambleKey), 42);
  EXPECT_TRUE(settings.GetBool(key::kAllowSystemDateChange));
  // A value that is not a number falls back to the default.
  EXPECT_EQ(settings.GetInt(key::kMediaTimeoutMinutes), 100);
  // Comments and the section header count too, from 1, which makes the line without an equals sign
  // the ninth.
  EXPECT_NE(settings.Problems().find("line 9"), std::string::npos);
  EXPECT_NE(settings.Problems().find("Unheard"), std::string::npos);
  EXPECT_EQ(settings.Get(key::kAccessCode), "MT3817");
}

TEST(Settings, BooleanForms) {
  // A number other than 1 also reads as true.
  for (const char* yes : {"1", "true", "TRUE", "yes", "on", "2"}) {
    Settings s = Settings::FromText(std::string("AllowSystemDateChange=") + yes);
    EXPECT_TRUE(s.GetBool(key::kAllowSystemDateChange)) << yes;
  }
  for (const char* no : {"0", "false", "off", "", "maybe"}) {
    Settings s = Settings::FromText(std::string("AllowSystemDateChange=") + no);
    EXPECT_FALSE(s.GetBool(key::kAllowSystemDateChange)) << no;
  }
}

TEST(Settings, EnvironmentWinsOverTheFile) {
  platform::testing::FakePlatform platform;
  platform.SetProgramFolder(platform.Root());
  // The file must exist before Load reads it; a failed write ends the test here, as the checks
  // below would then see defaults.
  ASSERT_TRUE(platform.WriteFile(platform.Root() + "/pingfen.ini",
                                 "GraderTimeoutSeconds = 10\nAccessCode = ABC\n"));
  platform.SetEnv("PINGFEN_GRADERTIMEOUTSECONDS", "3");
  Settings settings = Settings::Load(platform);
  // Three layers meet: 3 from the environment beats 10 from the file, ABC comes from the file
  // alone, and 5000 is the untouched default.
  EXPECT_EQ(settings.GetInt(key::kGraderTimeoutSeconds), 3);
  EXPECT_EQ(settings.Get(key::kAccessCode), "ABC");
  EXPECT_EQ(settings.GetInt(key::kOfficePauseMs), 5000);
}

TEST(Settings, MissingFileGivesDefaults) {
  platform::testing::FakePlatform platform;
  platform.SetProgramFolder(platform.Root() + "/nowhere");
  Settings settings = Settings::Load(platform);
  EXPECT_EQ(settings.Get(key::kAccessCode), "MT3817");
  // Having no settings file is a normal start and is not recorded as a problem.
  EXPECT_TRUE(settings.Problems().empty());
}

TEST(Settings, SecretsNeverDescribed) {
  Settings settings = Settings::FromText("AccessCode = TOPSECRET\nQuestionBankPassword = pw1\n");
  for (const char* secret :
       {key::kAccessCode, key::kQuestionBankPassword, key::kClientDbPassword, key::kEncipherKey,
        key::kDecipherKey, key::kScrambleKey, key::kPasswordStoreKey})
    EXPECT_TRUE(Settings::IsSecret(secret)) << secret;
  // The letter case of the key does not matter, so another spelling is still masked.
  EXPECT_TRUE(Settings::IsSecret("accesscode"));
  EXPECT_FALSE(Settings::IsSecret(key::kGraderTimeoutSeconds));
  std::string described = settings.Describe();
  EXPECT_EQ(described.find("TOPSECRET"), std::string::npos);
  EXPECT_EQ(described.find("pw1"), std::string::npos);
  EXPECT_NE(described.find("GraderTimeoutSeconds = 240"), std::string::npos);
}

}  // namespace
}  // namespace pingfen::runtime
