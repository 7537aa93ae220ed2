/*
 * Exercises the window socket from both ends within one process: a WindowListener receives while
 * LinuxPlatform, or a bare socket, sends. The fixture points PINGFEN_WINDOWS into a temporary
 * folder, which is how both ends find the same socket file. Handlers store messages in the
 * fixture's Inbox, whose mutex lets the test thread read what a serving thread adds. Listeners are
 * locals of the test bodies, so their threads are joined before the Inbox goes. The last test
 * checks the line format alone, without a socket.
 */
#include "platform/window_listener.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux_platform.h"
#include "platform/testing/test_support.h"

namespace pingfen::platform {
namespace {

using namespace std::chrono_literals;

// Collects the messages a listener's handler receives, from any thread.
class Inbox {
 public:
  void Add(const WindowMessage& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(message);
    changed_.notify_all();
  }
  // Returns at once if enough messages are already there, and false after the timeout. The count
  // is a minimum, so extra messages do not make it fail.
  bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = 5000ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
  }
  // Hands out a copy, so the caller can inspect it without the lock while more messages arrive.
  std::vector<WindowMessage> Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<WindowMessage> messages_;
};

// The members depend on their order: windows_ needs the path from temp_, and on the way out the
// variable is restored before the folder is deleted. The "windows" folder is not created here;
// Open or the test does that.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : windows_("PINGFEN_WINDOWS", temp_.Sub("windows")) {
    LinuxPlatformOptions options;
    options.message_timeout = 300ms;
    platform_ = std::make_unique<LinuxPlatform>(options);
  }
  testing::ScopedTempFolder temp_;
  testing::ScopedEnv windows_;
  std::unique_ptr<LinuxPlatform> platform_;
  Inbox inbox_;
};

TEST_F(WindowTest, SendReachesTheWindowAndWaitsForItsHandler) {
  WindowListener window;
  ASSERT_TRUE(window.Open("KRScore"));
  EXPECT_EQ(window.SocketPath(), temp_.Sub("windows/KRScore"));
  std::atomic<bool> handled = false;
  ASSERT_TRUE(window.Start([&](const WindowMessage& message) {
    // The delay makes a sender that does not wait visible: it would return while handled is still
    // false.
    std::this_thread::sleep_for(50ms);
    handled = true;
    inbox_.Add(message);
  }));
  EXPECT_TRUE(platform_->WindowExists("KRScore"));
  EXPECT_TRUE(platform_->SendWindowMessage("KRScore", 2025, 0, 0));
  EXPECT_TRUE(handled);  // synchronous: the handler ran before Send returned
  // 2147483648 is one more than a 32-bit int can hold, so this fails if lparam is narrowed on the
  // way; -7 covers the sign.
  EXPECT_TRUE(platform_->SendWindowMessage("KRScore", 2026, -7, 2147483648L));
  window.Stop();
  auto messages = inbox_.Messages();
  ASSERT_EQ(messages.size(), 2u);  // the existence probe is no message
  EXPECT_EQ(messages[0], (WindowMessage{2025, 0, 0}));
  EXPECT_EQ(messages[1], (WindowMessage{2026, -7, 2147483648L}));
}

TEST_F(WindowTest, PostDeliversWithoutWaiting) {
  WindowListener window;
  ASSERT_TRUE(window.Open("VIDU"));
  ASSERT_TRUE(window.Start([&](const WindowMessage& message) { inbox_.Add(message); }));
  EXPECT_TRUE(platform_->PostWindowMessage("VIDU", 16, 1, 2));
  // Posting does not wait for the handler, so reading the inbox without this wait would be a race.
  ASSERT_TRUE(inbox_.WaitFor(1));
  EXPECT_EQ(inbox_.Messages()[0], (WindowMessage{16, 1, 2}));
}

// No listener is opened and the folder does not even exist; the calls must report that as false or
// 0.
TEST_F(WindowTest, MissingWindowIsReportedEverywhere) {
  EXPECT_FALSE(platform_->WindowExists("KRScore"));
  EXPECT_FALSE(platform_->SendWindowMessage("KRScore", 2025, 0, 0));
  EXPECT_FALSE(platform_->PostWindowMessage("KRScore", 2025, 0, 0));
  EXPECT_EQ(platform_->WindowOwnerProcess("KRScore"), 0);
  EXPECT_FALSE(platform_->WindowExists(""));
}

TEST_F(WindowTest, OwnerIsTheListeningProcess) {
  WindowListener window;
  ASSERT_TRUE(window.Open("VIDU"));
  // No serving needed: the owner comes from the listening socket itself.
  EXPECT_EQ(platform_->WindowOwnerProcess("VIDU"), ::getpid());
}

TEST_F(WindowTest, SendTimesOutWhenTheWindowDoesNotAnswer) {
  WindowListener window;
  ASSERT_TRUE(window.Open("KRScore"));
  ASSERT_TRUE(window.Start([&](const WindowMessage& message) {
    std::this_thread::sleep_for(500ms);  // longer than the 300 ms time-out
    inbox_.Add(message);
  }));
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(platform_->SendWindowMessage("KRScore", 2025, 0, 0));
  // The bound lies between the 300 ms time-out and the 500 ms handler, so it passes only if the
  // sender gave up before the handler ended.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 480ms);
  ASSERT_TRUE(inbox_.WaitFor(1));  // it still arrived
}

TEST_F(WindowTest, AStaleSocketIsReplacedAndALiveOneKept) {
  // A window that died without cleaning up leaves its socket file.
  ASSERT_EQ(::mkdir(temp_.Sub("windows").c_str(), 0700), 0);
  {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = temp_.Sub("windows/KRScore");
    std::strcpy(address.sun_path, path.c_str());
    // Bound but never listening, then closed: the file stays behind and a connection to it is
    // refused, which is the state a dead window leaves.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  EXPECT_FALSE(platform_->WindowExists("KRScore"));
  WindowListener window;
  ASSERT_TRUE(window.Open("KRScore"));
  // The listener is not serving at this point. The kernel completes the connection into the listen
  // queue, which is enough for the window to count as existing.
  EXPECT_TRUE(platform_->WindowExists("KRScore"));

  WindowListener second;
  // The failed attempt must not remove the first window's socket file, which the next check
  // confirms.
  EXPECT_FALSE(second.Open("KRScore"));
  EXPECT_TRUE(platform_->WindowExists("KRScore"));

  window.Close();
  EXPECT_FALSE(platform_->WindowExists("KRScore"));
  EXPECT_FALSE(LinuxPlatform().FileExists(temp_.Sub("windows/KRScore")));
}

TEST_F(WindowTest, AFolderPlantedByAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to plant a folder as another user";
  std::string folder = temp_.Sub("windows");
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  // mkdir applies the umask, so 0777 may end up as 0755 there; chmod sets the write bits the test
  // needs.
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(::chown(folder.c_str(), 12345, 12345), 0);
  WindowListener window;
  EXPECT_FALSE(window.Open("KRScore"));
  EXPECT_FALSE(platform_->SetClipboardText("交卷|1|2|3"));
  EXPECT_FALSE(platform_->GetClipboardText().has_value());
  // The same folder, no longer writable by others, is fine.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  // The folder still belongs to another user, but with neither group nor other write bits
  // WindowsFolderTrusted accepts it.
  EXPECT_TRUE(window.Open("KRScore"));
  EXPECT_TRUE(platform_->WindowExists("KRScore"));
}

TEST_F(WindowTest, ServeForHandlesMessagesOnTheCallingThread) {
  WindowListener window;
  ASSERT_TRUE(window.Open("KRScore"));
  std::thread sender([&] {
    LinuxPlatform platform;
    platform.SendWindowMessage("KRScore", 2025, 0, 0);
  });
  int handled = 0;
  // Up to 50 rounds of 100 ms give the sender about five seconds to get through before the test
  // fails.
  for (int i = 0; i < 50 && handled == 0; ++i) {
    handled += window.ServeFor(100ms, [&](const WindowMessage& message) { inbox_.Add(message); });
  }
  sender.join();
  EXPECT_EQ(handled, 1);
}

TEST_F(WindowTest, AMessageSplitOverTwoServeForCallsIsNotLost) {
  WindowListener window;
  ASSERT_TRUE(window.Open("KRScore"));
  UniqueFd client = ConnectWindow(temp_.Sub("windows"), "KRScore", 1000ms);
  ASSERT_TRUE(client.valid());
  ASSERT_EQ(::send(client.get(), "2025 0", 6, 0), 6);
  auto record = [&](const WindowMessage& message) { inbox_.Add(message); };
  // The partial line stays in the listener's client list after this call returns; the next call
  // completes it to "2025 0 0".
  EXPECT_EQ(window.ServeFor(30ms, record), 0);  // accepted, line incomplete
  ASSERT_EQ(::send(client.get(), " 0\n", 3, 0), 3);
  EXPECT_EQ(window.ServeFor(200ms, record), 1);
  // Zero-filled and longer than the three bytes expected, so the answer is terminated for the
  // string comparison.
  char answer[8] = {};
  EXPECT_EQ(::recv(client.get(), answer, sizeof answer, 0), 3);
  EXPECT_STREQ(answer, "ok\n");
  EXPECT_EQ(inbox_.Messages().at(0), (WindowMessage{2025, 0, 0}));
}

TEST_F(WindowTest, OddTitlesAndLongFoldersWork) {
  // The two names alone make 121 characters, more than the 108 bytes of a Linux socket path, so
  // MakeWindowAddress has to go through a folder descriptor on both ends.
  std::string deep = temp_.Sub(std::string(60, 'a') + "/" + std::string(60, 'b'));
  testing::ScopedEnv windows("PINGFEN_WINDOWS", deep);  // longer than a socket address allows
  // The first three need escaping and become the file names "a%2Fb", "100%25" and "%2E%2E"; the
  // last is used as it is.
  for (const std::string title : {"a/b", "100%", "..", "考试 窗口"}) {
    WindowListener window;
    ASSERT_TRUE(window.Open(title)) << title;
    ASSERT_TRUE(window.Start([&](const WindowMessage& message) { inbox_.Add(message); }));
    EXPECT_TRUE(platform_->SendWindowMessage(title, 1, 2, 3)) << title;
    EXPECT_FALSE(platform_->WindowExists(title + "x"));
  }
  // No wait is needed: each send returned only after its handler had stored the message.
  EXPECT_EQ(inbox_.Messages().size(), 4u);
}

TEST(WindowMessageTest, ParsesOnlyWellFormedLines) {
  // Several spaces between numbers are accepted but a leading one is not, a single trailing
  // carriage return is dropped, and 99999999999 fails because the first number must fit an int.
  struct Case {
    const char* line;
    std::optional<WindowMessage> expected;
  } cases[] = {
      {"2025 0 0", WindowMessage{2025, 0, 0}},
      {"2026 -1 99\r", WindowMessage{2026, -1, 99}},
      {"1  2 3", WindowMessage{1, 2, 3}},
      {"", std::nullopt},
      {"2025 0", std::nullopt},
      {"2025 0 0 0", std::nullopt},
      {"x 0 0", std::nullopt},
      {"99999999999 0 0", std::nullopt},
      {" 1 2 3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseWindowMessage(c.line), c.expected) << c.line;
  EXPECT_EQ(FormatWindowMessage({2025, 0, -3}), "2025 0 -3\n");
}

}  // namespace
}  // namespace pingfen::platform
