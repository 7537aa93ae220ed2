/*
 * Runs WriteAll on pipes: once with a timer signal interrupting it while a slow reader drains the
 * other end, and once where no byte can be delivered. Signal handlers belong to the whole process,
 * so both tests put back the ones they replace.
 */
#include "platform/write_all.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace pingfen::platform {
namespace {

// Interrupts the calling process every millisecond while it lives, with a
// handler installed without SA_RESTART: a blocked write returns early
// (short) or fails with EINTR.
class Interruptions {
 public:
  Interruptions() {
    struct sigaction action = {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    // The handler must be in place before the timer starts, because SIGALRM's default action ends
    // the process; the destructor stops the timer first for the same reason.
    sigaction(SIGALRM, &action, &previous_);
    struct itimerval every = {{0, 1000}, {0, 1000}};
    setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~Interruptions() {
    struct itimerval off = {};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous_, nullptr);
  }

 private:
  struct sigaction previous_ = {};
};

TEST(WriteAllTest, DeliversEveryByteThroughInterruptedAndShortWrites) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  std::string sent(4 << 20, '\0');
  // The i / 4096 term shifts the pattern by one from block to block, so a lost or repeated block
  // shows in the comparison.
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 4096);
  std::string received;
  std::thread reader([&] {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);  // the writer takes them
    char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
      if (received.size() % (256 << 10) < sizeof buffer) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the pipe fills up
      }
    }
  });
  bool written = false;
  {
    Interruptions interruptions;
    written = WriteAll(pipe_fds[1], sent.data(), sent.size());
  }
  ::close(pipe_fds[1]);
  // The write end is closed by now, which gives the reader its end of file; otherwise this join
  // would wait forever.
  reader.join();
  ::close(pipe_fds[0]);
  EXPECT_TRUE(written);
  EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes";
}

TEST(WriteAllTest, FailsWhereNothingCanBeWritten) {
  EXPECT_FALSE(WriteAll(-1, "x", 1));
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::close(pipe_fds[0]);
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  // SIGPIPE's default action would end the test process before write could return EPIPE.
  sigaction(SIGPIPE, &ignore, &previous);
  EXPECT_FALSE(WriteAll(pipe_fds[1], "x", 1));  // no reader: EPIPE
  sigaction(SIGPIPE, &previous, nullptr);
  ::close(pipe_fds[1]);
  EXPECT_TRUE(WriteAll(-1, "", 0));  // nothing to write
}

}  // namespace
}  // namespace pingfen::platform
