/*
 * Checks the table parsers on good and malformed entries, then the whole step from settings to
 * platform options.
 */
#include "runcontrol/platform_options.h"

#include <gtest/gtest.h>

#include "runtime/settings.h"

namespace pingfen::runcontrol {
namespace {

TEST(PlatformOptions, DriveTableEntries) {
  // Five pieces must vanish: the empty one, "bad" without an equals sign, "E=" without a folder,
  // "1", which is no letter, and "XY", which is too long.
  auto table = ParseDriveTable(" c = /srv/c ; D:=/srv/d;;bad;E=;1=/x;XY=/y");
  EXPECT_EQ(table, (std::map<char, std::string>{{'C', "/srv/c"}, {'D', "/srv/d"}}));
  EXPECT_TRUE(ParseDriveTable("").empty());
}

TEST(PlatformOptions, OfficeTable) {
  auto table = ParseOfficeProcesses("OpusApp=winword| lowriter ;XLMAIN=excel;Empty=;junk");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table["OpusApp"], (std::vector<std::string>{"winword", "lowriter"}));
  EXPECT_EQ(table["XLMAIN"], (std::vector<std::string>{"excel"}));
}

TEST(PlatformOptions, DefaultSettingsGiveThePlatformDefaults) {
  platform::LinuxPlatformOptions options = PlatformOptionsFrom(runtime::Settings());
  EXPECT_TRUE(options.drive_table.empty());
  EXPECT_EQ(options.message_timeout, std::chrono::seconds(30));
  EXPECT_FALSE(options.allow_system_date_change);
  // The office text in the default settings must parse to the platform's own table, so a change to
  // one needs the same change in the other.
  EXPECT_EQ(options.office_processes, platform::LinuxPlatformOptions::DefaultOfficeProcesses());
}

TEST(PlatformOptions, SettingsReachThePlatform) {
  // The first line holds two equals signs; the drive entry must arrive with its own intact.
  runtime::Settings settings = runtime::Settings::FromText(
      "DriveTable = C=/srv/c\nMessageTimeoutSeconds = 2\nAllowSystemDateChange = 1\n");
  platform::LinuxPlatformOptions options = PlatformOptionsFrom(settings);
  EXPECT_EQ(options.drive_table.at('C'), "/srv/c");
  EXPECT_EQ(options.message_timeout, std::chrono::seconds(2));
  EXPECT_TRUE(options.allow_system_date_change);
}

}  // namespace
}  // namespace pingfen::runcontrol
