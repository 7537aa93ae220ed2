/*
 * Checks how a question's demonstration movie is looked up and handed to the player. Each test
 * plants files in the fixture's tree, gets a Demonstrations object from Make, calls DemoAvailable
 * or PlayQuestionDemo, and then reads the recorded plays, shown messages and log. The paper row
 * decides the path: a level folder, then the type name, then the record number as the file name.
 * Later groups move the same file to a CD drive or a network share, where a fetched file must land
 * in the local tree before it is played.
 */
#include "media/demonstration.h"

#include <gtest/gtest.h>

#include "media/demo_messages.h"
#include "media/testing/demo_fixture.h"

namespace pingfen::media {
namespace {

using testing::DemoFixture;
using testing::ShownMessage;

// Has to match the row that SetUp adds; the other question numbers below (8, 10 and 99) differ
// from it on purpose.
constexpr int kQuestion = 3;

// Sets the level alone and leaves the other fields at their defaults. An empty level is a case of
// its own, see NoLevelMeansNoDemonstrations.
DemoSource LocalSource(const std::string& grade_desc) {
  DemoSource source;
  source.grade_desc = grade_desc;
  return source;
}

class DemonstrationTest : public ::testing::Test {
 protected:
  // The type name becomes the folder and 17 the file name without extension, so at level 1A the
  // movie is MediaFile/1A/Word操作/17 plus an extension.
  void SetUp() override { demo.AddOperationQuestion(kQuestion, 2, "Word操作", 17); }
  std::string Local(const std::string& relative) { return demo.Root() + "/" + relative; }
  DemoFixture demo;
};

// --- the local tree ------------------------------------------------------------

TEST_F(DemonstrationTest, LevelFolderFollowsGradeDescAndVariant) {
  // The variant flag matters for 1B alone in this table: 1B falls back to folder 1A without it and
  // uses 1AJH with it, while level 2 keeps folder 2 even when the flag is set.
  struct Case {
    const char* grade_desc;
    bool variant;
    const char* folder;
  } cases[] = {{"1A", false, "1A"}, {"1B", false, "1A"}, {"1B", true, "1AJH"}, {"2", true, "2"}};
  for (const Case& c : cases) {
    // A fresh fixture for each case, so that the play count and the log start empty and no movie
    // of an earlier case can be found.
    DemoFixture fixture;
    fixture.AddOperationQuestion(kQuestion, 2, "Word操作", 17);
    // The movie is planted in the expected folder alone, so a lookup in another level folder would
    // find nothing.
    const std::string movie =
        fixture.AddFile("MediaFile/" + std::string(c.folder) + "/Word操作/17.Swf");
    fixture.context().demo_variant = c.variant;
    Demonstrations demos = fixture.Make(LocalSource(c.grade_desc));
    EXPECT_TRUE(demos.DemoAvailable(kQuestion)) << c.grade_desc;
    demos.PlayQuestionDemo(kQuestion);
    ASSERT_EQ(fixture.played.size(), 1u) << c.grade_desc;
    EXPECT_EQ(fixture.played[0].movie, movie);
    EXPECT_NE(
        fixture.Log().find("4,\"[PalyExameDemo]得到考试等级为:[" + std::string(c.folder) + "]\""),
        std::string::npos)
        << fixture.Log();
  }
}

TEST_F(DemonstrationTest, NamesAreFoundWithoutLetterCase) {
  // Each part differs in case from the usual spelling. The player must receive the spelling on
  // disk, since a path rebuilt from the paper's names would not open on a case-sensitive file
  // system.
  const std::string movie = demo.AddFile("mediafile/1a/WORD操作/17.SWF");
  Demonstrations demos = demo.Make(LocalSource("1A"));
  demos.PlayQuestionDemo(kQuestion);
  ASSERT_EQ(demo.played.size(), 1u);
  EXPECT_EQ(demo.played[0].movie, movie);
}

TEST_F(DemonstrationTest, AVideoRecordingIsTakenAfterTheFlashMovie) {
  const std::string video = demo.AddFile("MediaFile/1A/Word操作/17.webm");
  Demonstrations demos = demo.Make(LocalSource("1A"));
  demos.PlayQuestionDemo(kQuestion);
  // Added after the first play through the same object: the second call has to search again, and
  // then prefers the Flash movie although the video is still there.
  const std::string flash = demo.AddFile("MediaFile/1A/Word操作/17.swf");
  demos.PlayQuestionDemo(kQuestion);
  ASSERT_EQ(demo.played.size(), 2u);
  EXPECT_EQ(demo.played[0].movie, video);
  EXPECT_EQ(demo.played[1].movie, flash);
}

TEST_F(DemonstrationTest, SubjectFiveLooksInPcTechnology) {
  // For this subject the folder name no longer comes from the paper row, which still says Word操作;
  // the record number 17 does.
  demo.context().subject_no = 5;
  const std::string movie = demo.AddFile("MediaFile/1A/PC技术/17.Swf");
  demo.Make(LocalSource("1A")).PlayQuestionDemo(kQuestion);
  ASSERT_EQ(demo.played.size(), 1u);
  EXPECT_EQ(demo.played[0].movie, movie);
}

TEST_F(DemonstrationTest, ThePlayerGetsTheQuestionTextAndTheExamineeFolder) {
  demo.AddFile("MediaFile/1A/Word操作/17.Swf");
  demo.paper.settings().Set(runtime::key::kAnsiCodePage, "BIG5");
  // The placeholder %user% must reach the player unexpanded; the folder is passed beside it in
  // examinee_folder.
  demo.paper.AddTitle(kQuestion, 2, "{\\rtf1 打开%user%文件夹}");
  demo.Make(LocalSource("1A")).PlayQuestionDemo(kQuestion);
  ASSERT_EQ(demo.played.size(), 1u);
  EXPECT_EQ(demo.played[0].title_rtf, "{\\rtf1 打开%user%文件夹}");
  EXPECT_EQ(demo.played[0].examinee_folder, demo.context().examinee_folder);
  EXPECT_EQ(demo.played[0].code_page, "BIG5");  // the text's code page is the setting
  EXPECT_EQ(demo.played[0].player_program, demo.Root() + "/Program/pingfen-demo-player");
  EXPECT_EQ(demo.played[0].limit, std::chrono::minutes(100));
  EXPECT_TRUE(demo.sink.shown.empty());
}

TEST_F(DemonstrationTest, AMovieOverTheSizeLimitIsRefusedWithoutStartingThePlayer) {
  // 2048 bytes against a limit of 2047 is one byte too many, and the same file passes below once
  // the limit is 2048. The limit is therefore inclusive.
  demo.AddFile("MediaFile/1A/Word操作/17.Swf", std::string(2048, 'x'));
  demo.paper.settings().Set(runtime::key::kMaxDemoBytes, "2047");
  demo.Make(LocalSource("1A")).PlayQuestionDemo(kQuestion);
  EXPECT_TRUE(demo.played.empty());
  ASSERT_EQ(demo.sink.shown.size(), 1u);
  EXPECT_EQ(demo.sink.shown[0].icon, MessageIcon::kError);
  // rfind with position 0 tests for a prefix, so whatever follows the fixed text is left open.
  EXPECT_EQ(demo.sink.shown[0].text.rfind("演示文件太大，无法播放：", 0), 0u);
  // At the limit it plays, and the player is told the limit.
  demo.paper.settings().Set(runtime::key::kMaxDemoBytes, "2048");
  demo.Make(LocalSource("1A")).PlayQuestionDemo(kQuestion);
  // A count of one also proves that the refused attempt above never reached the player.
  ASSERT_EQ(demo.played.size(), 1u);
  EXPECT_EQ(demo.played[0].max_bytes, 2048u);
}

TEST_F(DemonstrationTest, APlayerThatCannotStartIsReported) {
  demo.AddFile("MediaFile/1A/Word操作/17.Swf");
  demo.player_result = PlayerRunResult::kNotStarted;
  demo.Make(LocalSource("1A")).PlayQuestionDemo(kQuestion);
  ASSERT_EQ(demo.sink.shown.size(), 1u);
  EXPECT_EQ(demo.sink.shown[0].icon, MessageIcon::kError);
  // The message has to name the program, so that the user can tell what failed to start.
  EXPECT_NE(demo.sink.shown[0].text.find("pingfen-demo-player"), std::string::npos);
}

TEST_F(DemonstrationTest, ANonNumericGridNumberDoesNothing) {
  demo.AddFile("MediaFile/1A/Word操作/17.Swf");
  Demonstrations demos = demo.Make(LocalSource("1A"));
  // "3a" must not be read as question 3, and the eight-digit number is turned away as quietly as
  // the text that is no number.
  for (const char* text : {"", "abc", "3a", "99999999"})
    demos.PlayQuestionDemo(std::string_view(text));
  EXPECT_TRUE(demo.played.empty());
  EXPECT_TRUE(demo.sink.shown.empty());
  EXPECT_EQ(demo.Log(), "") << "nothing was even looked up";
  // Blanks around the number are accepted, so this is question 3 and plays.
  demos.PlayQuestionDemo(std::string_view(" 3 "));
  EXPECT_EQ(demo.played.size(), 1u);
}

// --- nothing to play -------------------------------------------------------------

TEST_F(DemonstrationTest, NoLevelMeansNoDemonstrations) {
  demo.AddFile("MediaFile/1A/Word操作/17.Swf");
  Demonstrations demos = demo.Make(LocalSource(""));
  // Asking for availability stays silent when the level is empty; the message belongs to the
  // attempt to play.
  EXPECT_FALSE(demos.DemoAvailable(kQuestion));
  EXPECT_TRUE(demo.sink.shown.empty());
  demos.PlayQuestionDemo(kQuestion);
  // The whole message is compared, including the two blanks at the end of the text.
  EXPECT_EQ(demo.sink.shown,
            (std::vector<ShownMessage>{{MessageIcon::kError, "评分",
                                        "请检查所使用的题库是否为等级考试模拟练习系统题库！  "}}));
  EXPECT_TRUE(demo.played.empty());
}

TEST_F(DemonstrationTest, MissingEverywhereTellsWhichDemonstrationToWatch) {
  // The subject number selects both the title and the text: 9 names the basic operation questions
  // of set 1, 0 just set 1.
  struct Case {
    std::int16_t subject;
    ShownMessage message;
  } cases[] = {
      {9, {MessageIcon::kInformation, "等级考试", "答题操作请观看第1套基本操作题的演示！"}},
      {0, {MessageIcon::kInformation, "操作演示", "答题操作请观看第1套题的演示！"}},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so messages of the previous case have to go before the exact
    // comparison below.
    demo.sink.shown.clear();
    demo.context().subject_no = c.subject;
    Demonstrations demos = demo.Make(LocalSource("1A"));
    EXPECT_FALSE(demos.DemoAvailable(kQuestion));
    EXPECT_TRUE(demo.sink.shown.empty());
    demos.PlayQuestionDemo(kQuestion);
    EXPECT_EQ(demo.sink.shown, std::vector<ShownMessage>{c.message});
  }
  EXPECT_TRUE(demo.played.empty());
}

TEST_F(DemonstrationTest, AQuestionWithoutAPaperRowIsLoggedAndHasNoDemonstration) {
  demo.AddFile("MediaFile/1A/Word操作/17.Swf");
  Demonstrations demos = demo.Make(LocalSource("1A"));
  EXPECT_FALSE(demos.DemoAvailable(99));
  // With the database file gone even a known question has no row. The same object is asked again,
  // so an answer kept from earlier would not pass.
  EXPECT_TRUE(demo.paper.platform().RemoveFile(demo.paper.GradingFile("analysis.mdb")));
  EXPECT_FALSE(demos.DemoAvailable(kQuestion));
  EXPECT_NE(demo.Log().find("4,\"[GetRecNoAndSubjectName]"), std::string::npos) << demo.Log();
}

TEST_F(DemonstrationTest, NamesFromThePaperCannotLeaveTheTree) {
  // A type name and a record number that climb out of MediaFile/1A.
  demo.AddOperationQuestion(8, 7, "../../../Program", 1);
  demo.AddFile("Program/1.Swf");
  demo.AddOperationQuestion(10, 9, "Word操作", 1);
  // The climbing record number is written straight into the row, because the helper above is given
  // a plain number.
  demo.paper.grading_db().Execute(
      "update tbl_Account set I_RecNo='../../../secret' where I_QuestionNo=10");
  // From MediaFile/1A/Word操作 the name ../../../secret leads to the root, which is where this file
  // lies. The next one lies at the same place relative to the share, so both rounds of the loop
  // have a target that a followed name would reach.
  demo.AddFile("secret.Swf");
  demo.AddFile("net/server/等级考试/secret.Swf");

  for (bool network : {false, true}) {
    Demonstrations demos =
        demo.Make({.grade_desc = "1A", .is_net = network, .server_name = "server"});
    for (int question : {8, 10}) {
      demos.PlayQuestionDemo(question);
      EXPECT_FALSE(demos.DemoAvailable(question)) << question << " network " << network;
    }
  }
  EXPECT_TRUE(demo.played.empty());
  // Network mode creates local folders for its copies, so a refused name must not leave a folder
  // behind either.
  EXPECT_FALSE(demo.paper.platform().FolderExists(demo.Root() + "/Program/1A"));
  EXPECT_NE(demo.Log().find("演示文件路径中含有不允许的名称:[../../../Program]"),
            std::string::npos);
}

// --- CD drives -------------------------------------------------------------------

TEST_F(DemonstrationTest, OnlyTheFirstCdHoldingTheTreeIsSearched) {
  demo.AddCdDrive("cd0");  // no MediaFile
  demo.AddCdDrive("cd1");
  // cd1 holds the tree but not the movie. The search stops there, so the matching file on cd2 must
  // stay unseen, while cd0 is passed over for having no tree.
  demo.AddFile("cd1/MEDIAFILE/1A/Word操作/other.Swf");
  demo.AddCdDrive("cd2");
  demo.AddFile("cd2/MediaFile/1A/Word操作/17.Swf");
  Demonstrations demos = demo.Make(LocalSource("1A"));
  EXPECT_FALSE(demos.DemoAvailable(kQuestion));

  // Once the movie is on cd1 the same object finds it, through the upper-case folder name.
  const std::string movie = demo.AddFile("cd1/MEDIAFILE/1A/Word操作/17.swf");
  EXPECT_TRUE(demos.DemoAvailable(kQuestion));
  demos.PlayQuestionDemo(kQuestion);
  ASSERT_EQ(demo.played.size(), 1u);
  EXPECT_EQ(demo.played[0].movie, movie);
}

TEST_F(DemonstrationTest, OnlyMountedDiscsAreSearched) {
  demo.AddFile("usb/MediaFile/1A/Word操作/17.Swf");  // a stick, not a disc
  Demonstrations demos = demo.Make(LocalSource("1A"));
  EXPECT_FALSE(demos.DemoAvailable(kQuestion));
  // The file on the stick stays where it is; what turns the answer is a registered drive that
  // holds the tree.
  demo.AddCdDrive("dvd");
  demo.AddFile("dvd/MediaFile/1A/Word操作/17.Swf");
  EXPECT_TRUE(demos.DemoAvailable(kQuestion));
}

// --- network mode ------------------------------------------------------------------

class NetworkDemonstrationTest : public DemonstrationTest {
 protected:
  // Builds a new object on each call, so a test that calls it twice shows that the result rests on
  // the files and not on remembered state.
  Demonstrations Net() {
    return demo.Make({.grade_desc = "1A", .is_net = true, .server_name = "svr"});
  }
  // The path is made of the server name given in Net(), the share 等级考试 and then the same tree as
  // the local one.
  std::string ShareFile(const std::string& name, const std::string& bytes = "FWS share") {
    return demo.AddFile("net/svr/等级考试/MediaFile/1A/Word操作/" + name, bytes);
  }
  // Gives nullopt when no file has exactly this spelling, which lets tests tell 17.Swf from
  // 17.swf.
  std::optional<std::string> LocalBytes(const std::string& name) {
    return demo.paper.platform().ReadFile(Local("MediaFile/1A/Word操作/" + name));
  }
};

TEST_F(NetworkDemonstrationTest, FetchesFromTheShareIntoTheLocalTree) {
  ShareFile("17.Swf");
  // The availability check already does the copying; the play below then finds the file in the
  // local tree.
  EXPECT_TRUE(Net().DemoAvailable(kQuestion));
  EXPECT_EQ(LocalBytes("17.Swf"), "FWS share");
  Net().PlayQuestionDemo(kQuestion);
  ASSERT_EQ(demo.played.size(), 1u);
  EXPECT_EQ(demo.played[0].movie, Local("MediaFile/1A/Word操作/17.Swf"));
  EXPECT_TRUE(demo.sink.shown.empty());
  EXPECT_NE(demo.Log().find("4,\"PlayExameDemo[演示文件目录]"), std::string::npos);
}

TEST_F(NetworkDemonstrationTest, ALocalDemonstrationIsNeverCopiedAgain) {
  ShareFile("17.Swf", "newer on the share");
  demo.AddFile("MediaFile/1A/Word操作/17.swf", "local");
  EXPECT_TRUE(Net().DemoAvailable(kQuestion));
  EXPECT_EQ(LocalBytes("17.swf"), "local");
  // The local file is spelled 17.swf, so a file under the share's spelling would be a second copy.
  EXPECT_EQ(LocalBytes("17.Swf"), std::nullopt);
  // Even with the share gone.
  EXPECT_TRUE(demo.paper.platform().RemoveFolder(demo.Root() + "/net", true));
  EXPECT_TRUE(Net().DemoAvailable(kQuestion));
  EXPECT_TRUE(demo.sink.shown.empty());
}

TEST_F(NetworkDemonstrationTest, AVideoOnTheShareIsFetchedWhenThereIsNoFlashMovie) {
  ShareFile("17.mp4", "video");
  Net().PlayQuestionDemo(kQuestion);
  ASSERT_EQ(demo.played.size(), 1u);
  EXPECT_EQ(demo.played[0].movie, Local("MediaFile/1A/Word操作/17.mp4"));
}

TEST_F(NetworkDemonstrationTest, FetchFailuresShowTheirMessage) {
  // The cases build on one another and must keep this order: first there is no share, then a share
  // with another movie, then the right movie but too little space.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"share unreachable", [] {}, "服务器端共享目录[等级考试]不存在      \r\n或无法访问服务器"},
      {"not on the share", [&] { demo.AddFile("net/svr/等级考试/MediaFile/1A/Word操作/18.Swf"); },
       "此题没有操作演示"},
      {"disk full",
       [&] {
         ShareFile("17.Swf");
         // Exactly 5120 KB free is still refused; the next test shows that 5121 KB is enough.
         demo.paper.platform().SetFreeSpace(5120 * 1024);
       },
       "磁盘空间已满不能完成复制"},
  };
  for (const Case& c : cases) {
    demo.sink.shown.clear();
    c.arrange();
    EXPECT_FALSE(Net().DemoAvailable(kQuestion)) << c.name;
    Net().PlayQuestionDemo(kQuestion);
    const ShownMessage expected{MessageIcon::kError, "评分", c.message};
    // Two equal messages: in network mode the availability check reports a failed fetch itself,
    // and the play tries again and reports it again.
    EXPECT_EQ(demo.sink.shown, (std::vector<ShownMessage>{expected, expected})) << c.name;
  }
  EXPECT_TRUE(demo.played.empty());
  EXPECT_EQ(LocalBytes("17.Swf"), std::nullopt);
}

TEST_F(NetworkDemonstrationTest, OneKilobyteMoreThanTheLimitIsEnough) {
  ShareFile("17.Swf");
  demo.paper.platform().SetFreeSpace(5121 * 1024);
  EXPECT_TRUE(Net().DemoAvailable(kQuestion));
  EXPECT_EQ(LocalBytes("17.Swf"), "FWS share");
}

TEST_F(NetworkDemonstrationTest, LocalOnlyNeitherFetchesNorPlaysAMissingFile) {
  ShareFile("17.Swf");
  demo.context().local_demo_only = true;
  // With local_demo_only set the answer is yes although the movie is on the share alone. Playing
  // then ends without a player, a copy or a message.
  EXPECT_TRUE(Net().DemoAvailable(kQuestion));
  Net().PlayQuestionDemo(kQuestion);
  EXPECT_TRUE(demo.played.empty());
  EXPECT_TRUE(demo.sink.shown.empty());
  EXPECT_EQ(LocalBytes("17.Swf"), std::nullopt);
}

TEST_F(NetworkDemonstrationTest, TheLocalTypeFolderIsMadeInTheCaseItAlreadyHas) {
  // Only the lower-case folders exist beforehand. The copy has to create Word操作 inside them, or
  // the program would end up with two trees that differ in letter case.
  EXPECT_TRUE(demo.paper.platform().CreateFolders(Local("mediafile/1a")));
  ShareFile("17.Swf");
  EXPECT_TRUE(Net().DemoAvailable(kQuestion));
  EXPECT_TRUE(demo.paper.platform().FileExists(Local("mediafile/1a/Word操作/17.Swf")));
  EXPECT_FALSE(demo.paper.platform().FolderExists(Local("MediaFile")));
}

TEST(DefaultDemoSystem, ShareRootSettingAndThePlayerBesideTheProgram) {
  session::testing::SessionGradingFixture paper;
  EXPECT_EQ(DefaultDemoSystem(paper.session().settings, paper.session().platform).share_root,
            "/net");
  paper.settings().Set(runtime::key::kShareRoot, "/mnt/shares");
  // Taken again after the change, as the first result was built from the settings of that moment.
  const DemoSystem system = DefaultDemoSystem(paper.session().settings, paper.session().platform);
  EXPECT_EQ(system.share_root, "/mnt/shares");
  EXPECT_EQ(system.player_program, paper.platform().ProgramFolder() + "/pingfen-demo-player");
}

}  // namespace
}  // namespace pingfen::media
