/*
 * Checks DemoPlayerStandby on a fake platform: a player started ahead of need gets its movie
 * through its input channel, is replaced after use, and is ended when its owner goes. The last
 * test covers the cases in which Run falls back to a player started for the movie. Processes are
 * told apart by their place in the platform's list of starts and by their arguments.
 */
#include "media/demo_player_standby.h"

#include <gtest/gtest.h>

#include "media/demo_player_channel.h"
#include "media/testing/demo_fixture.h"
#include "platform/testing/fake_platform.h"

namespace pingfen::media {
namespace {

class DemoPlayerStandbyTest : public ::testing::Test {
 protected:
  DemoPlayerStandbyTest() {
    request.player_program = program;
    request.movie = platform.Root() + "/MediaFile/1A/Word/17.Swf";
    request.title_rtf = "{\\rtf1 题面}";
    request.examinee_folder = platform.Root() + "/exam/";
    request.max_bytes = 1000;
    // A waiting player runs until its movie has played for a while.
    platform.SetProcessScript([](const std::string&, const std::vector<std::string>&) {
      platform::testing::FakeProcessScript script;
      // Long enough for the player to be still waiting when Run is called, and far below the
      // request's default limit, so a run ends as kClosed.
      script.duration = std::chrono::seconds(5);
      return script;
    });
  }
  // Feeds the recorded bytes through the reader to prove that they form one complete request. An
  // incomplete or rejected one gives "(malformed)", which matches no movie path, so the comparison
  // fails with a readable text.
  static std::string Decoded(const std::string& bytes) {
    PlayerRequestReader reader;
    return reader.Add(bytes) == PlayerRequestReader::State::kComplete ? reader.request().movie
                                                                      : "(malformed)";
  }

  platform::testing::FakePlatform platform;
  // Must stay below platform: members are initialised in declaration order, and this one calls
  // platform.Root().
  std::string program = platform.Root() + "/Program/pingfen-demo-player";
  testing::RecordingDemoSink sink;
  DemoPlayerRequest request;
};

TEST_F(DemoPlayerStandbyTest, TheWaitingPlayerIsHandedTheMovieAndAFreshOneWaitsAfterwards) {
  DemoPlayerStandby standby(platform, program);
  standby.Start();
  standby.Start();  // one waits already
  ASSERT_EQ(platform.Starts().size(), 1u);
  // Taken as a copy because Run starts another player, and a growing list could invalidate a
  // reference into it.
  const platform::testing::FakeProcessStart first = platform.Starts()[0];
  EXPECT_EQ(first.program, program);
  EXPECT_EQ(first.args, std::vector<std::string>{"--standby"});
  EXPECT_EQ(first.group_end, platform::ProcessGroupEnd::kWithProgram);

  EXPECT_EQ(standby.Run(sink, request), PlayerRunResult::kClosed);
  EXPECT_EQ(platform.ProcessInput(first.pid), EncodePlayerRequest(request));
  EXPECT_EQ(Decoded(platform.ProcessInput(first.pid)), request.movie);
  EXPECT_FALSE(platform.ProcessRunning(first.pid)) << "the run waits for the player";
  EXPECT_GE(sink.yields, 5) << "the window repaints while the player is open";

  // The second demonstration: a fresh waiting player takes it.
  ASSERT_EQ(platform.Starts().size(), 2u);
  // Run itself started this one: Start had been called before, so a used player is replaced as
  // soon as its run is over.
  const int second = platform.Starts()[1].pid;
  EXPECT_EQ(platform.Starts()[1].args, std::vector<std::string>{"--standby"});
  // The changed path, ending in "17.Swf2", shows that the second player got the second request and
  // not a repeat of the first.
  request.movie += "2";
  EXPECT_EQ(standby.Run(sink, request), PlayerRunResult::kClosed);
  EXPECT_EQ(Decoded(platform.ProcessInput(second)), request.movie);
}

TEST_F(DemoPlayerStandbyTest, APlayerNeverHandedAMovieIsEndedWithItsChannelClosed) {
  int pid = 0;
  {
    // The inner block destroys the object before the checks, so it is the destructor's call of
    // Stop that is tested.
    DemoPlayerStandby standby(platform, program);
    standby.Start();
    pid = platform.Starts().at(0).pid;
    EXPECT_TRUE(standby.Waiting());
  }
  EXPECT_TRUE(platform.ProcessInputClosed(pid));
  EXPECT_FALSE(platform.ProcessRunning(pid));
  EXPECT_EQ(platform.Terminated(), std::vector<int>{pid});
  EXPECT_EQ(platform.ProcessInput(pid), "") << "no movie was handed to it";
}

TEST_F(DemoPlayerStandbyTest, WithoutAWaitingPlayerTheMovieStartsAPlayerOfItsOwn) {
  const struct {
    const char* name;
    bool start;                // Start was called
    bool player_ended;         // the waiting player ended by itself (a crash)
    std::string other_player;  // the request names another program
  } cases[] = {
      {"never started", false, false, ""},
      {"waiting player gone", true, true, ""},
      {"another program", true, false, "/elsewhere/player"},
  };
  for (const auto& c : cases) {
    // A new platform for each case, so that starts of the previous case are not counted.
    platform::testing::FakePlatform fresh;
    fresh.SetProcessScript([&](const std::string&, const std::vector<std::string>& args) {
      platform::testing::FakeProcessScript script;
      // Only the "--standby" process ends at once; the player started for the movie still runs its
      // five seconds.
      script.duration = args == std::vector<std::string>{"--standby"} && c.player_ended
                            ? std::chrono::seconds(0)
                            : std::chrono::seconds(5);
      return script;
    });
    DemoPlayerStandby standby(fresh, program);
    if (c.start) standby.Start();
    // Counted after Start, so this is also the index of the first process Run starts: 0 for "never
    // started", 1 for the other two cases.
    const std::size_t before = fresh.Starts().size();
    DemoPlayerRequest own = request;
    if (!c.other_player.empty()) own.player_program = c.other_player;
    EXPECT_EQ(standby.Run(sink, own), PlayerRunResult::kClosed) << c.name;
    ASSERT_GT(fresh.Starts().size(), before) << c.name;
    const platform::testing::FakeProcessStart& start = fresh.Starts()[before];
    EXPECT_EQ(start.program, own.player_program) << c.name;
    // A waiting player would have "--standby" as its first argument; the movie there shows the
    // command-line route was taken.
    EXPECT_EQ(start.args.at(0), own.movie) << c.name << ": started for the movie";
  }
}

}  // namespace
}  // namespace pingfen::media
