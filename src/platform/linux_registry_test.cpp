/*
 * Checks how registry reads and writes behave when a link, a pipe or a folder sits at the store or
 * lock path. The fixture points XDG_CONFIG_HOME at a temporary folder; the tests plant an entry,
 * call RegistrySet, then compare file types, modes and the outside file. Notes about planted
 * entries pile up in the platform object until TakePlantedEntries empties it, so one round must
 * drain them before the next can count its own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"

namespace pingfen::platform {
namespace {

// A file outside that reads as a store, had it been followed.
constexpr const char* kOutsideText = "[HKCU\\Leak]\nv=secret\n";
constexpr const char* kKey = "HKCU\\Software\\VB and VBA Program Settings\\kairo\\trelk";

// Entries planted in place of the store and its lock by another program of
// the desktop: nothing may be read, written or chmodded through them.
class RegistryPlantedEntryTest : public ::testing::Test {
 protected:
  RegistryPlantedEntryTest() {
    std::filesystem::create_directories(temp_.Sub("config/pingfen"));
    WriteOutside(kOutsideText);
  }
  // The mode is 0644 so that it differs from the store's 0600: a chmod that went through a link
  // would show.
  void WriteOutside(const std::string& text) {
    FILE* file = std::fopen(outside_.c_str(), "w");
    std::fputs(text.c_str(), file);
    std::fclose(file);
    ::chmod(outside_.c_str(), 0644);
  }
  // Uses lstat, so a link reports its own type and not its target's. A missing path gives 0, which
  // is how the test proves that nothing was created.
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
  }
  std::string ReadOutside() const {
    LinuxPlatform reader;
    return reader.ReadFile(outside_).value_or("<none>");
  }

  // Declared first because the initializers below call temp_.Sub, and members are built in
  // declaration order.
  testing::ScopedTempFolder temp_;
  testing::ScopedEnv config_{"XDG_CONFIG_HOME", temp_.Sub("config")};
  std::string store_ = temp_.Sub("config/pingfen/registry.ini");
  std::string lock_ = store_ + ".lock";
  std::string outside_ = temp_.Sub("outside.txt");
  LinuxPlatform platform_;
};

TEST_F(RegistryPlantedEntryTest, ALinkOrSpecialFileInPlaceOfTheStoreOrItsLockIsReplaced) {
  // Must never exist: an open with O_CREAT that followed the dangling link would create it.
  const std::string missing = temp_.Sub("created-through-link");
  const struct {
    const char* what;
    std::string at;
    std::function<void(const std::string&)> plant;
  } cases[] = {
      {"store linked to a file outside", store_,
       [&](const std::string& at) { ASSERT_EQ(::symlink(outside_.c_str(), at.c_str()), 0); }},
      {"store linked to nothing", store_,
       [&](const std::string& at) { ASSERT_EQ(::symlink(missing.c_str(), at.c_str()), 0); }},
      {"store a named pipe", store_,
       [&](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
      {"lock linked to nothing", lock_,
       [&](const std::string& at) { ASSERT_EQ(::symlink(missing.c_str(), at.c_str()), 0); }},
      {"lock linked to a file outside", lock_,
       [&](const std::string& at) { ASSERT_EQ(::symlink(outside_.c_str(), at.c_str()), 0); }},
  };
  // The unlinks drop what the previous round's RegistrySet left, or symlink and mkfifo would fail
  // with EEXIST.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(store_.c_str());
    ::unlink(lock_.c_str());
    c.plant(c.at);
    // A link in the store's place reads as no store, never as its target.
    EXPECT_FALSE(platform_.RegistryGet("HKCU\\Leak", "v").has_value());

    ASSERT_TRUE(platform_.RegistrySet(kKey, "card", "A100"));
    EXPECT_EQ(platform_.RegistryGet(kKey, "card"), "A100");
    EXPECT_TRUE(S_ISREG(Mode(store_)));
    EXPECT_EQ(Mode(store_) & 07777, 0600u);
    EXPECT_TRUE(S_ISREG(Mode(lock_)));
    EXPECT_EQ(ReadOutside(), kOutsideText);
    EXPECT_EQ(Mode(outside_) & 07777, 0644u);
    EXPECT_EQ(Mode(missing), 0u);
    const std::vector<PlantedEntry> planted = platform_.TakePlantedEntries();
    // RegistrySet checks both lock and store, but a regular or absent one adds no note, so only
    // the planted path is counted.
    ASSERT_EQ(planted.size(), 1u);
    EXPECT_EQ(planted[0].path, c.at);
    EXPECT_TRUE(planted[0].replaced);
    EXPECT_TRUE(platform_.TakePlantedEntries().empty());  // reported once
  }
}

TEST_F(RegistryPlantedEntryTest, AFolderInPlaceOfTheStoreIsReportedAndKept) {
  ASSERT_TRUE(std::filesystem::create_directory(store_));
  ::chmod(store_.c_str(), 0755);
  // The lock is taken first, then the folder stops the update with EISDIR before any change is
  // applied.
  EXPECT_FALSE(platform_.RegistrySet(kKey, "card", "A100"));
  EXPECT_TRUE(S_ISDIR(Mode(store_)));
  EXPECT_EQ(Mode(store_) & 07777, 0755u);
  const std::vector<PlantedEntry> planted = platform_.TakePlantedEntries();
  ASSERT_EQ(planted.size(), 1u);
  EXPECT_EQ(planted[0].path, store_);
  EXPECT_FALSE(planted[0].replaced);
  // Once it is gone the store works again.
  ASSERT_TRUE(std::filesystem::remove(store_));
  EXPECT_TRUE(platform_.RegistrySet(kKey, "card", "A100"));
  EXPECT_TRUE(platform_.TakePlantedEntries().empty());
}

}  // namespace
}  // namespace pingfen::platform
