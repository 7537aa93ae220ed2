/*
 * Exercises RunDemoPlayer against a scripted fake platform: the arguments it passes, the life of
 * the title file and the ways a run can end. The fixture supplies a filled-in request; the tests
 * change parts of it or install a process script, then read back what the fake recorded.
 */
#include "media/demo_player_launch.h"

#include <gtest/gtest.h>

#include "media/testing/demo_fixture.h"
#include "platform/testing/fake_platform.h"

namespace pingfen::media {
namespace {

class RunDemoPlayerTest : public ::testing::Test {
 protected:
  RunDemoPlayerTest() {
    request.player_program = platform.Root() + "/Program/pingfen-demo-player";
    request.movie = platform.Root() + "/MediaFile/1A/Word/17.Swf";
    request.title_rtf = "{\\rtf1 题面}";
    request.examinee_folder = platform.Root() + "/exam/";
    // max_bytes stays 0 here, which is why no "--max-bytes" appears in the expected arguments.
    request.code_page = "CP936";
  }
  platform::testing::FakePlatform platform;
  testing::RecordingDemoSink sink;
  DemoPlayerRequest request;
};

TEST_F(RunDemoPlayerTest, StartsThePlayerWithAnArgumentVectorAndWaits) {
  std::optional<std::string> title_seen;
  std::string title_file;
  platform.SetProcessScript([&](const std::string&, const std::vector<std::string>& args) {
    platform::testing::FakeProcessScript script;
    script.duration = std::chrono::milliseconds(1000);
    // Index 0 is the movie and index 1 is "--title-file", so index 2 is the generated path.
    title_file = args.at(2);
    // The title has to be read while the player runs, because the file is gone once RunDemoPlayer
    // returns. The lambda captures by reference, so both strings must outlive the run.
    script.effect = [&] { title_seen = platform.ReadFile(title_file); };
    return script;
  });
  EXPECT_EQ(RunDemoPlayer(platform, sink, request), PlayerRunResult::kClosed);
  ASSERT_EQ(platform.Starts().size(), 1u);
  const platform::testing::FakeProcessStart& start = platform.Starts()[0];
  EXPECT_EQ(start.program, request.player_program);
  EXPECT_EQ(start.args, (std::vector<std::string>{request.movie, "--title-file", title_file,
                                                  "--examinee-folder", request.examinee_folder,
                                                  "--code-page", "CP936"}));
  EXPECT_FALSE(start.hidden);
  EXPECT_EQ(title_seen, request.title_rtf);
  EXPECT_FALSE(platform.FileExists(title_file)) << "the title file is removed afterwards";
  // A run of 1000 ms in steps of 100 ms gives about ten turns; asking for five leaves room.
  EXPECT_GE(sink.yields, 5) << "the window repaints while the player is open";
}

TEST_F(RunDemoPlayerTest, NoTitleNoTitleFile) {
  request.title_rtf.clear();
  request.examinee_folder.clear();
  request.code_page.clear();
  RunDemoPlayer(platform, sink, request);
  ASSERT_EQ(platform.Starts().size(), 1u);
  EXPECT_EQ(platform.Starts()[0].args, std::vector<std::string>{request.movie});
}

TEST_F(RunDemoPlayerTest, APlayerThatDoesNotStartIsSaidSo) {
  platform.SetProcessScript([](const std::string&, const std::vector<std::string>&) {
    platform::testing::FakeProcessScript script;
    script.start_fails = true;
    return script;
  });
  EXPECT_EQ(RunDemoPlayer(platform, sink, request), PlayerRunResult::kNotStarted);
  // The title file is written before the start is tried, so a failed start must remove it too.
  EXPECT_TRUE(platform.ListFolder(platform.TempFolder()).empty());
}

TEST_F(RunDemoPlayerTest, AHungPlayerIsEndedAtTheLimit) {
  platform.SetProcessScript([](const std::string&, const std::vector<std::string>&) {
    platform::testing::FakeProcessScript script;
    script.hangs = true;
    return script;
  });
  request.limit = std::chrono::minutes(2);
  const std::int64_t start = platform.MonotonicMs();
  EXPECT_EQ(RunDemoPlayer(platform, sink, request), PlayerRunResult::kEnded);
  EXPECT_EQ(platform.Terminated().size(), 1u);
  // Two minutes are 120000 ms; the upper bound below allows one second, or ten wait steps, of
  // overshoot.
  EXPECT_GE(platform.MonotonicMs() - start, 120000);
  EXPECT_LT(platform.MonotonicMs() - start, 121000);
}

}  // namespace
}  // namespace pingfen::media
