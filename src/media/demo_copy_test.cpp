#include "media/demo_copy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "media/demo_messages.h"
#include "media/testing/demo_fixture.h"

namespace pingfen::media {
namespace {

class CopyDemoFileTest : public ::testing::Test {
 protected:
  CopyDemoFileTest() {
    places.program_folder = demo.Root() + "/Program";
    places.share_root = demo.Root() + "/net";
    EXPECT_TRUE(demo.paper.platform().CreateFolders(demo.Root() + "/MediaFile/1A/Word"));
  }
  bool Copy(const std::string& name = "17.Swf") {
    platform().SetFreeSpace(blocks * 4096);
    const platform::Status copied = CopyDemoFile(demo.paper.platform(), demo.session().log, places,
                                                 "svr", name, "MediaFile\\1A\\Word");
    message = copied.message();
    return copied.ok();
  }
  platform::testing::FakePlatform& platform() { return demo.paper.platform(); }

  testing::DemoFixture demo;
  DemoCopyPlaces places;
  // Blocks of 4096 bytes: 100000 of them are 400000 KB, far above the 5120 KB limit, so space
  // matters only to tests that change this.
  unsigned long blocks = 100000;
  std::string message;
};

TEST_F(CopyDemoFileTest, CopiesThroughATemporaryNameAndLeavesNoTrace) {
  demo.AddFile("net/svr/等级考试/MediaFile/1A/Word/17.Swf", "FWS whole movie");
  // What an interrupted earlier copy left behind.
  demo.AddFile("MediaFile/1A/Word/.17.Swf.part", "FWS half");
  ASSERT_TRUE(Copy());
  EXPECT_EQ(platform().ReadFile(demo.Root() + "/MediaFile/1A/Word/17.Swf"), "FWS whole movie");
  std::vector<std::string> names;
  for (const platform::DirEntry& entry : platform().ListFolder(demo.Root() + "/MediaFile/1A/Word"))
    names.push_back(entry.name);
  // Comparing the whole listing shows that the partial file is gone as well as that the movie
  // arrived.
  EXPECT_EQ(names, std::vector<std::string>{"17.Swf"});
}

TEST_F(CopyDemoFileTest, RemovesWhatInterruptedFetchesLeftAndNothingElse) {
  demo.AddFile("net/svr/等级考试/MediaFile/1A/Word/18.Swf", "FWS whole movie");
  const std::string folder = demo.Root() + "/MediaFile/1A/Word";
  const std::string outside = demo.Root() + "/outside.tmp";
  ASSERT_TRUE(platform().WriteFile(outside, "precious"));
  // Fetches killed during the copy (of this and of other movies), and
  // names that only look alike.
  const struct {
    // A leftover of the platform's copy has two leading dots, one from the partial name and one
    // from the temporary made of it. Taking the first dot and the ten characters ".tmpAb3xYz" off
    // "..17.Swf.part.tmpAb3xYz" leaves ".17.Swf.part", a valid partial name. With one dot,
    // "17.Swf.part" remains and is refused. The others fail on a short or non-alphanumeric random
    // part, an extension no demonstration has, a missing ".part" or a missing leading dot.
    const char* name;
    bool left_by_fetch;
  } cases[] = {
      {"..17.Swf.part.tmpAb3xYz", true},
      {"..18.Swf.part.tmp000000", true},
      {"..9.MP4.part.tmpQQQQQQ", true},
      {".17.webm.part", true},
      {"17.Swf", false},
      {".17.Swf.part.tmpAb3xYz", false},
      {"..17.Swf.part.tmpAb3x", false},
      {"..17.doc.part.tmpAb3xYz", false},
      {"..17.Swf.part.tmp-b3xYz", false},
      {".pingfen.lock", false},
      {"notes.part", false},
  };
  for (const auto& c : cases) demo.AddFile(std::string("MediaFile/1A/Word/") + c.name, "x");
  // The name itself fits the leftover pattern, so only its being a link keeps it.
  const std::string link = folder + "/..19.Swf.part.tmpLinkkk";
  ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);

  // 18.Swf is fetched because 17.Swf is among the files just added; asking for that one would
  // return before the cleanup.
  ASSERT_TRUE(Copy("18.Swf"));
  EXPECT_EQ(platform().ReadFile(folder + "/18.Swf"), "FWS whole movie");
  for (const auto& c : cases)
    EXPECT_EQ(platform().FileExists(folder + "/" + c.name), !c.left_by_fetch) << c.name;
  EXPECT_TRUE(platform().IsSymlink(link));  // a link is never taken for a file
  EXPECT_EQ(platform().ReadFile(outside), "precious");
}

TEST_F(CopyDemoFileTest, AFailedCopyIsLoggedAndLeavesNoFile) {
  demo.AddFile("net/svr/等级考试/MediaFile/1A/Word/17.Swf");
  EXPECT_TRUE(
      platform().RemoveFolder(demo.Root() + "/MediaFile/1A/Word", true));  // nowhere to copy to
  EXPECT_FALSE(Copy());
  EXPECT_EQ(message, "未能从服务器端得到试题的演示文件");
  EXPECT_NE(demo.Log().find("4,\"[CopyDemoFile]"), std::string::npos) << demo.Log();
}

// The record of a copy or rename the system refused names the file and the
// system's reason.
TEST_F(CopyDemoFileTest, ARefusedCopyOrRenameLogsTheReason) {
  const std::string source = demo.AddFile("net/svr/等级考试/MediaFile/1A/Word/17.Swf");
  const std::string target = demo.Root() + "/MediaFile/1A/Word/17.Swf";
  const std::string partial = demo.Root() + "/MediaFile/1A/Word/.17.Swf.part";
  const struct {
    platform::testing::FakeOperation operation;
    std::string path;
    int error_number;
    std::string record;
  } cases[] = {
      {platform::testing::FakeOperation::kCopyFile, partial, EACCES,
       "4,\"[CopyDemoFile]复制" + source + "失败 (" + partial + ": Permission denied (EACCES))\""},
      {platform::testing::FakeOperation::kMoveFile, target, ENOSPC,
       "4,\"[CopyDemoFile]改名为" + target + "失败 (" + target +
           ": No space left on device (ENOSPC))\""},
  };
  for (const auto& c : cases) {
    // The copy is refused on the partial name and the rename on the final one, so each case arms
    // the path its step writes to. Neither case leaves a target, which is why the second run
    // fetches again. The user's message is the same for both; only the log tells them apart.
    platform().FailNext(c.operation, c.path, c.error_number);
    EXPECT_FALSE(Copy());
    EXPECT_EQ(message, "未能从服务器端得到试题的演示文件");
    EXPECT_NE(demo.Log().find(c.record), std::string::npos) << demo.Log();
    EXPECT_FALSE(platform().FileExists(target));
    EXPECT_FALSE(platform().FileExists(partial));
  }
}

TEST_F(CopyDemoFileTest, FreeSpaceDecidesWhetherToCopy) {
  demo.AddFile("net/svr/等级考试/MediaFile/1A/Word/17.Swf");
  struct Case {
    unsigned long blocks;  // of 4 KB
    bool copied;
  } cases[] = {{1280, false}, {1281, true}};
  for (const Case& c : cases) {
    // Ignoring errors on purpose: a fresh start; absent after the first case.
    (void)platform().RemoveFile(demo.Root() + "/MediaFile/1A/Word/17.Swf");
    blocks = c.blocks;
    EXPECT_EQ(Copy(), c.copied) << c.blocks;
    EXPECT_EQ(message, c.copied ? "" : "磁盘空间已满不能完成复制");
  }
  // Free space that cannot be read or told: the copy is tried.
  EXPECT_TRUE(platform().RemoveFile(demo.Root() + "/MediaFile/1A/Word/17.Swf"));
  blocks = 0;
  platform().SetFreeSpace(std::nullopt);
  EXPECT_TRUE(
      CopyDemoFile(platform(), demo.session().log, places, "svr", "17.Swf", "MediaFile\\1A\\Word"));
}

TEST_F(CopyDemoFileTest, AFolderOnTheShareIsNoDemonstration) {
  EXPECT_TRUE(platform().CreateFolders(demo.Root() + "/net/svr/等级考试/MediaFile/1A/Word/17.Swf"));
  EXPECT_FALSE(Copy());
  EXPECT_EQ(message, "此题没有操作演示");
}

}  // namespace
}  // namespace pingfen::media
