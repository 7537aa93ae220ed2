/*
 * Pins down what other tests may rely on in FakePlatform: files are real and live under a
 * temporary root, while the clock, processes, windows, clipboard, registry and HTTP answers follow
 * what the test scripted. Each FakePlatformTest case builds its own platform, so no state passes
 * between cases. The usual course is to script a behaviour, make the call, then read the recorded
 * history, which keeps call order. Sleeps and process waits advance one shared clock, so waits of
 * minutes can be checked as exact numbers. The closing StatusTest covers the error value that the
 * failing calls hand back.
 */
#include "platform/testing/fake_platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

namespace pingfen::platform::testing {
namespace {

using namespace std::chrono_literals;

TEST(FakePlatformTest, OwnRootHoldsTheSpecialFoldersAndGoesAway) {
  // Declared outside the inner scope so that the path outlives the platform, whose destruction
  // must have removed the folder by the last check.
  std::string root;
  {
    FakePlatform platform;
    root = platform.Root();
    // Has to stop the test here: with an empty root the prefix below would be "/", which every
    // absolute path starts with.
    ASSERT_FALSE(root.empty());
    for (const std::string& folder :
         {platform.DesktopFolder(), platform.ProgramsFolder(), platform.SystemFolder(),
          platform.TempFolder(), platform.ProgramFolder(), platform.RecycleBinFolder()}) {
      // rfind from position 0 can match only at the start, so this is a prefix test. The added
      // slash keeps a sibling folder such as root + "2" from passing.
      EXPECT_EQ(folder.rfind(root + "/", 0), 0u) << folder;
      EXPECT_TRUE(platform.FolderExists(folder)) << folder;
    }
    EXPECT_EQ(platform.CurrentFolder(), root);
    EXPECT_EQ(platform.ProgramPath(), platform.ProgramFolder() + "/pingfen");
    // Files are real.
    ASSERT_TRUE(platform.WriteFile(root + "\\a.txt", "x"));
    // Looks past the platform to the disk: the name written with a backslash must have become a
    // file inside the root.
    EXPECT_TRUE(std::filesystem::exists(root + "/a.txt"));
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(FakePlatformTest, ClockMovesOnlyWhenTold) {
  FakePlatform platform;
  // The fixed starting time. The system date test below also leans on its 9:00:00 when it checks
  // that the time of day is kept.
  EXPECT_EQ(platform.Now(), (DateTime{2024, 5, 6, 9, 0, 0}));
  platform.SetNow({2023, 12, 31, 23, 59, 59});
  platform.Sleep(1500ms);
  // 23:59:59 plus 1.5 s is half a second past midnight on New Year. Now() shows whole seconds but
  // the half is not lost: 500 ms more reach second 1.
  EXPECT_EQ(platform.Now(), (DateTime{2024, 1, 1, 0, 0, 0}));
  platform.Sleep(500ms);
  EXPECT_EQ(platform.Now(), (DateTime{2024, 1, 1, 0, 0, 1}));
  // Counts the slept time alone, 1500 + 500; the jump made by SetNow does not show in it.
  EXPECT_EQ(platform.MonotonicMs(), 2000);
  EXPECT_EQ(platform.TotalSlept(), 2000ms);
  EXPECT_EQ(platform.Sleeps(), (std::vector<std::chrono::milliseconds>{1500ms, 500ms}));
}

TEST(FakePlatformTest, SystemDateChangesAreRecordedOrRefused) {
  FakePlatform platform;
  ASSERT_TRUE(platform.SetSystemDate(2008, 2, 29));
  EXPECT_EQ(platform.Now(), (DateTime{2008, 2, 29, 9, 0, 0}));  // time of day kept
  EXPECT_FALSE(platform.SetSystemDate(2007, 2, 29));            // no such day
  // The date tried next is a valid one, so its failure can come only from this switch.
  platform.RefuseDateChange(true);
  EXPECT_FALSE(platform.SetSystemDate(2010, 1, 1));
  EXPECT_EQ(platform.Now().year, 2008);
  // Neither the impossible date nor the refused one leaves an entry; the history holds accepted
  // changes only.
  EXPECT_EQ(platform.DateChanges(), (std::vector<FakeDate>{{2008, 2, 29}}));
}

TEST(FakePlatformTest, ScriptedProcessesRunTheirEffectAndAreRecorded) {
  FakePlatform platform;
  std::string score = platform.Root() + "/score.dat";
  // Consulted at a start with the program and its arguments; the returned script decides whether
  // the start works, how long the process lasts and what it does.
  platform.SetProcessScript([&](const std::string& program, const std::vector<std::string>& args) {
    FakeProcessScript script;
    if (program.find("missing") != std::string::npos) script.start_fails = true;
    script.exit_code = 3;
    script.duration = 2s;
    // Runs after the script function has returned, so score and args are captured by copy. The
    // platform outlives both and can be held by reference.
    script.effect = [&platform, score, args] {
      EXPECT_TRUE(platform.WriteFile(score, args.at(0)));
    };
    return script;
  });
  EXPECT_FALSE(platform.StartProcess("C:\\missing.exe", {"x"}, false));
  ProcessHandle process = platform.StartProcess("C:\\grader.exe", {"7.5"}, true, "C:\\work");
  ASSERT_TRUE(process);
  EXPECT_EQ(platform.ReadFile(score), "7.5");  // effect ran at start
  EXPECT_TRUE(platform.ProcessRunning(process.id));

  // The process lasts 2 s, so a 500 ms wait runs out and moves the clock by its whole timeout.
  EXPECT_EQ(platform.WaitProcess(process, 500ms).result, WaitResult::kTimedOut);
  EXPECT_EQ(platform.MonotonicMs(), 500);
  WaitOutcome outcome = platform.WaitProcess(process, 240s);
  EXPECT_EQ(outcome.result, WaitResult::kExited);
  EXPECT_EQ(outcome.exit_code, 3);
  // The second wait allowed 240 s but added just the 1500 ms the process had left.
  EXPECT_EQ(platform.MonotonicMs(), 2000);  // waited only until it ended
  EXPECT_FALSE(platform.ProcessRunning(process.id));

  ASSERT_EQ(platform.Starts().size(), 2u);
  // A failed start is recorded too, with pid 0, which is why there are two entries and the grader
  // comes second.
  EXPECT_EQ(platform.Starts()[0].pid, 0);
  EXPECT_EQ(platform.Starts()[1].program, "C:\\grader.exe");
  EXPECT_EQ(platform.Starts()[1].args, std::vector<std::string>{"7.5"});
  EXPECT_TRUE(platform.Starts()[1].hidden);
  EXPECT_EQ(platform.Starts()[1].working_folder, "C:\\work");
  ASSERT_EQ(platform.Waits().size(), 2u);
  EXPECT_EQ(platform.Waits()[0].timeout, 500ms);
  EXPECT_EQ(platform.Waits()[0].result, WaitResult::kTimedOut);
}

TEST(FakePlatformTest, HungProcessTimesOutAndIsTerminated) {
  FakePlatform platform;
  platform.SetProcessScript([](const std::string&, const std::vector<std::string>&) {
    FakeProcessScript script;
    script.hangs = true;
    return script;
  });
  ProcessHandle process = platform.StartProcess("grader", {}, false);
  EXPECT_EQ(platform.WaitProcess(process, 240s).result, WaitResult::kTimedOut);
  // A hung process has no end of its own, so the clock moves by the full 240 s.
  EXPECT_EQ(platform.MonotonicMs(), 240000);
  EXPECT_EQ(platform.WaitProcess(process, -1ms).result, WaitResult::kFailed);  // never hangs a test
  EXPECT_TRUE(platform.TerminateProcess(process));
  EXPECT_FALSE(platform.TerminateProcess(process));
  // The second attempt returned false and added nothing, so the pid appears once.
  EXPECT_EQ(platform.Terminated(), std::vector<int>{process.id});
  // Termination counts as an exit, which even a zero timeout reports.
  EXPECT_EQ(platform.WaitProcess(process, 0ms).result, WaitResult::kExited);
}

TEST(FakePlatformTest, ProcessListAndWindowClassesAreScripted) {
  FakePlatform platform;
  platform.SetRunningProcess("EXCEL.EXE", 700);
  platform.SetRunningProcess("localc", 650);
  platform.AddWindow("VIDU", 800);
  // The match ignores letter case and the ".EXE" ending; "localc" is not taken for Excel.
  EXPECT_EQ(platform.FindProcessesByName({"excel"}), std::vector<int>{700});
  // No window was added for this class: both spreadsheet programs stand for it by their process
  // names, and 650 is below 700.
  EXPECT_EQ(platform.FindWindowClassProcess("XLMAIN"), 650);  // lowest pid of the class
  EXPECT_EQ(platform.FindWindowClassProcess("OpusApp"), 0);

  EXPECT_TRUE(platform.KillProcess(650));
  EXPECT_EQ(platform.FindWindowClassProcess("XLMAIN"), 700);
  // Killing the owner, pid 800, takes its window away as well.
  EXPECT_TRUE(platform.KillProcess(platform.WindowOwnerProcess("VIDU")));
  EXPECT_FALSE(platform.WindowExists("VIDU"));
  EXPECT_FALSE(platform.KillProcess(12345));
  // Attempts are recorded even when no such process exists, unlike Terminated(), which left out
  // the failed call.
  EXPECT_EQ(platform.Killed(), (std::vector<int>{650, 800, 12345}));
}

TEST(FakePlatformTest, MessagesAreRecordedWithTheClipboardOfTheMoment) {
  FakePlatform platform;
  std::optional<std::string> seen;
  // The handler runs while the message is being sent, so it reads the clipboard as the sender left
  // it. Its return value becomes the result of SendWindowMessage.
  platform.AddWindow("KRScore", 900, [&](int msg, long, long) {
    seen = platform.GetClipboardText();
    return msg == 2025;
  });
  ASSERT_TRUE(platform.SetClipboardText("交卷|80|90|170"));
  EXPECT_TRUE(platform.SendWindowMessage("KRScore", 2025, 0, 0));
  EXPECT_EQ(seen, "交卷|80|90|170");
  EXPECT_FALSE(platform.SendWindowMessage("KRScore", 2030, 0, 0));  // handler said no
  // The handler refuses 2030, yet posting succeeds: a post does not report the handler's answer.
  EXPECT_TRUE(platform.PostWindowMessage("KRScore", 2030, 1, 2));
  EXPECT_FALSE(platform.SendWindowMessage("Missing", 2025, 0, 0));

  const auto& messages = platform.Messages();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].clipboard, "交卷|80|90|170");
  EXPECT_FALSE(messages[0].posted);
  EXPECT_TRUE(messages[2].posted);
  EXPECT_EQ(messages[2].lparam, 2);
  // A message to a window that does not exist is still kept, marked as not delivered.
  EXPECT_FALSE(messages[3].delivered);
  EXPECT_EQ(platform.WindowOwnerProcess("KRScore"), 900);
}

TEST(FakePlatformTest, ClipboardCanBeLocked) {
  FakePlatform platform;
  ASSERT_TRUE(platform.SetClipboardText("a"));
  platform.LockClipboard(true);
  // The lock refuses clearing and writing but leaves reading possible, so the old text can be
  // checked.
  EXPECT_FALSE(platform.ClearClipboard());
  EXPECT_FALSE(platform.SetClipboardText("b"));
  EXPECT_EQ(platform.GetClipboardText(), "a");
  platform.LockClipboard(false);
  EXPECT_TRUE(platform.ClearClipboard());
  // A cleared clipboard gives nullopt, not an empty string.
  EXPECT_FALSE(platform.GetClipboardText().has_value());
}

TEST(FakePlatformTest, PriorityLayoutRegistryAndEnvironment) {
  FakePlatform platform;
  platform.SetThreadPriority(kThreadPriorityTimeCritical);
  platform.SetThreadPriority(kThreadPriorityNormal);
  EXPECT_EQ(platform.PriorityChanges(),
            (std::vector<int>{kThreadPriorityTimeCritical, kThreadPriorityNormal}));
  platform.SetKeyboardLayout(0x08040804);
  platform.ActivateKeyboardLayout(0x04090409);
  EXPECT_EQ(platform.CurrentKeyboardLayout(), 0x04090409u);
  // SetKeyboardLayout only prepares the starting state and is not counted as an activation.
  EXPECT_EQ(platform.LayoutActivations(), std::vector<std::uint32_t>{0x04090409});

  ASSERT_TRUE(platform.RegistrySet("HKCU\\Control Panel\\Desktop", "ScreenSaveTimeOut", "60"));
  // Key and value names are compared without regard to case, so this replaces "60" instead of
  // adding a second entry. The first spelling of the key is the one kept.
  ASSERT_TRUE(platform.RegistrySet("hkcu\\control panel\\desktop", "SCREENSAVETIMEOUT", "600"));
  EXPECT_EQ(platform.RegistryGet("HKCU\\Control Panel\\Desktop", "ScreenSaveTimeOut"), "600");
  EXPECT_EQ(platform.RegistryValues().size(), 1u);
  EXPECT_EQ(platform.RegistryValues().begin()->first, "HKCU\\Control Panel\\Desktop");
  EXPECT_TRUE(platform.RegistryDelete("HKCU\\Control Panel\\Desktop", "screensavetimeout"));
  EXPECT_FALSE(platform.RegistryGet("HKCU\\Control Panel\\Desktop", "ScreenSaveTimeOut"));

  EXPECT_FALSE(platform.GetEnv("HOME").has_value());  // the real environment stays out
  platform.SetEnv("PINGFEN_GRADERTIMEOUT", "5");
  EXPECT_EQ(platform.GetEnv("PINGFEN_GRADERTIMEOUT"), "5");
}

TEST(FakePlatformTest, RecycleBinIsAFolderUnderTheRoot) {
  FakePlatform platform;
  std::string exam = platform.Root() + "/exam";
  ASSERT_TRUE(platform.CreateFolders(exam + "/a"));
  ASSERT_TRUE(platform.WriteFile(exam + "/a/f.txt", "1"));
  ASSERT_TRUE(platform.WriteFile(exam + "/f.txt", "2"));
  // The files go first, so the folder "a" is already empty when it is moved in its turn.
  EXPECT_TRUE(platform.MoveToRecycleBin(exam + "\\a\\f.txt"));
  EXPECT_TRUE(platform.MoveToRecycleBin(exam + "/f.txt"));
  EXPECT_TRUE(platform.MoveToRecycleBin(exam + "/a"));
  EXPECT_FALSE(platform.MoveToRecycleBin(exam + "/missing"));
  ASSERT_EQ(platform.Trashed().size(), 3u);
  // The original place is recorded in resolved form, so the expected path has to go through
  // ResolvePath too.
  EXPECT_EQ(platform.Trashed()[0].original, *platform.ResolvePath(exam) + "/a/f.txt");
  EXPECT_EQ(platform.ReadFile(platform.Trashed()[1].trashed), "2");
  // Both files are called f.txt; the bin must give them different names or one would replace the
  // other.
  EXPECT_NE(platform.Trashed()[0].trashed, platform.Trashed()[1].trashed);
  EXPECT_TRUE(platform.EmptyRecycleBin(exam));
  EXPECT_EQ(platform.RecycleBinEmptiedFor(), std::vector<std::string>{exam});
  // The trashed folder "a" was empty once its file had gone first.
  EXPECT_TRUE(platform.ListFolder(platform.RecycleBinFolder()).empty());
}

TEST(FakePlatformTest, DriveTableAppliesToRealFiles) {
  FakePlatform platform;
  LinuxPlatformOptions options;
  // Drive C lies under the first platform's root, so that platform can read by plain path what the
  // second wrote through the drive letter. The second is destroyed first, while the outer root
  // still exists.
  options.drive_table['C'] = platform.Root() + "/c";
  FakePlatform mapped(platform.Root() + "/other", options);
  ASSERT_TRUE(mapped.CreateFolders("C:\\KS\\001"));
  ASSERT_TRUE(mapped.WriteFile("C:\\KS\\001\\answer.txt", "A"));
  EXPECT_EQ(platform.ReadFile(platform.Root() + "/c/KS/001/answer.txt"), "A");
}

// FailNext stands for a full disk or a refused right: the call fails with
// the error asked for and touches nothing, once; other calls go on as usual.
TEST(FakePlatformTest, InjectedFailuresHitTheNextMatchingCallOnly) {
  FakePlatform platform;
  const std::string a = platform.Root() + "/a.txt";
  const std::string b = platform.Root() + "/b.txt";
  ASSERT_TRUE(platform.WriteFile(a, "old"));

  platform.FailNext(FakeOperation::kWriteFile, a, ENOSPC);
  EXPECT_TRUE(platform.WriteFile(b, "other path"));
  EXPECT_TRUE(platform.AppendFile(a, "+"));  // another operation
  const Status failed = platform.WriteFile(a, "new");
  EXPECT_EQ(failed, Status::Failure(ENOSPC, a));
  // The append went through and the failed write did not truncate the file, so "old" and "+" both
  // remain.
  EXPECT_EQ(platform.ReadFile(a), "old+");
  EXPECT_TRUE(platform.WriteFile(a, "new"));  // once only
  EXPECT_EQ(platform.ReadFile(a), "new");

  // Copies and moves match their source or their target; no path: any call.
  const struct {
    FakeOperation operation;
    // The path or registry key the failure waits for; an empty string matches any call of the
    // operation.
    std::string armed;
    // Held as a function so that it runs only after the failure has been armed.
    std::function<Status()> call;
  } cases[] = {
      {FakeOperation::kCopyFile, a, [&] { return platform.CopyFile(a, b, true); }},
      {FakeOperation::kCopyFile, b, [&] { return platform.CopyFile(a, b, true); }},
      {FakeOperation::kMoveFile, "", [&] { return platform.MoveFile(a, b + ".moved"); }},
      {FakeOperation::kRemoveFile, "", [&] { return platform.RemoveFile(a); }},
      {FakeOperation::kCreateFolders, "", [&] { return platform.CreateFolders(b + ".d"); }},
      {FakeOperation::kRegistrySet, "HKCU\\x",
       [&] { return platform.RegistrySet("HKCU\\x", "n", "v"); }},
  };
  for (const auto& c : cases) {
    platform.FailNext(c.operation, c.armed, EACCES);
    EXPECT_EQ(c.call().error_number(), EACCES) << c.armed;
  }
  // Had any case taken effect, a would be gone or b would read "new".
  EXPECT_EQ(platform.ReadFile(a), "new");
  EXPECT_EQ(platform.ReadFile(b), "other path");
  EXPECT_FALSE(platform.FolderExists(b + ".d"));
  EXPECT_FALSE(platform.RegistryGet("HKCU\\x", "n"));

  platform.FailNext(FakeOperation::kStartProcess, "grader", ENOEXEC);
  const ProcessHandle process = platform.StartProcess("grader", {}, true);
  EXPECT_FALSE(process);
  EXPECT_EQ(process.status.error_number(), ENOEXEC);
  EXPECT_TRUE(platform.StartProcess("grader", {}, true));
}

// A writer keeping a file open meets the failures armed for appends to it,
// as one opening it per record does; opening can fail on its own.
TEST(FakePlatformTest, InjectedFailuresReachKeptOpenFiles) {
  FakePlatform platform;
  const std::string log = platform.Root() + "/log.txt";
  std::unique_ptr<AppendHandle> handle;
  platform.FailNext(FakeOperation::kOpenAppendFile, log, EACCES);
  EXPECT_EQ(platform.OpenAppendFile(log, &handle), Status::Failure(EACCES, log));
  EXPECT_EQ(handle, nullptr);
  EXPECT_FALSE(platform.FileExists(log));

  ASSERT_TRUE(platform.OpenAppendFile(log, &handle));
  EXPECT_TRUE(handle->Append("a"));
  // Armed after the file was opened, yet it reaches the handle: the check is made at each append,
  // not just at opening.
  platform.FailNext(FakeOperation::kAppendFile, log, ENOSPC);
  EXPECT_EQ(handle->Append("b"), Status::Failure(ENOSPC, log));
  EXPECT_TRUE(handle->Append("c"));  // once only
  EXPECT_EQ(platform.ReadFile(log), "ac");
}

TEST(FakePlatformTest, VolumesAndNetworkAreScripted) {
  FakePlatform platform;
  EXPECT_TRUE(platform.FreeSpaceBytes(platform.Root()).has_value());  // the real figure
  platform.SetFreeSpace(4096);
  EXPECT_EQ(platform.FreeSpaceBytes(platform.Root()), 4096u);
  // Scripts a volume that cannot be read; it does not bring back the real figure.
  platform.SetFreeSpace(std::nullopt);
  EXPECT_EQ(platform.FreeSpaceBytes(platform.Root()), std::nullopt);

  EXPECT_TRUE(platform.MountedDiscs().empty());  // never the machine's own
  platform.SetMountedDiscs({"/media/cdrom"});
  EXPECT_EQ(platform.MountedDiscs(), std::vector<std::string>{"/media/cdrom"});

  // No transport and no script: no answer, with a reason.
  const HttpResult unanswered = platform.HttpExchange({"http://127.0.0.1:1/", {}, {}}, {});
  EXPECT_FALSE(unanswered.ok());
  EXPECT_FALSE(unanswered.status().message().empty());
  platform.SetHttpScript([](const HttpRequest& request) {
    return HttpAnswer{200, "reply to " + request.url};
  });
  const HttpResult answered =
      platform.HttpExchange({"http://service/soap", std::string("<body/>"), {"A: b"}}, {});
  ASSERT_TRUE(answered.ok());
  EXPECT_EQ(answered->body, "reply to http://service/soap");
  // The exchange that got no answer is not in the history, so the scripted one is the first entry.
  ASSERT_EQ(platform.HttpRequests().size(), 1u);
  EXPECT_EQ(platform.HttpRequests()[0].post_body, "<body/>");
}

TEST(StatusTest, SaysThePathAndTheSystemsReason) {
  EXPECT_TRUE(Status().ok());
  EXPECT_EQ(Status().ToString(), "");
  EXPECT_EQ(Status::Failure(ENOSPC, "/ks/score.dat").ToString(),
            "/ks/score.dat: No space left on device (ENOSPC)");
  // Error number 0 would read as success, so it is replaced by EIO.
  EXPECT_EQ(Status::Failure(0, "/x").error_number(), EIO);  // a failure always has a reason
  EXPECT_EQ(WithReason("无法复制", Status::Failure(EACCES, "/t")),
            "无法复制 (/t: Permission denied (EACCES))");
  EXPECT_EQ(WithReason("无法复制", Status()), "无法复制");
}

}  // namespace
}  // namespace pingfen::platform::testing
