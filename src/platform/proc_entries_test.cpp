#include "platform/proc_entries.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace pingfen::platform {
namespace {

// The refused rows each break at another step: no " (", no ')', a pid that is no number, and a
// text that ends before the parent pid.
TEST(ProcEntriesTest, StatTextsParse) {
  struct Case {
    const char* stat;
    bool parses;
    int pid;
    const char* comm;
    char state;
    int group;
  } cases[] = {
      {"4242 (soffice.bin) S 1 4240 4240 0 -1 4194560 1 0", true, 4242, "soffice.bin", 'S', 4240},
      // A name may hold blanks and parentheses; it ends at the last ')'.
      {"17 (a) b (c) R 2 99 99 0", true, 17, "a) b (c", 'R', 99},
      {"18 (zombie) Z 1 18 18 0", true, 18, "zombie", 'Z', 18},
      {"", false, 0, "", '?', 0},
      {"12 (cut", false, 0, "", '?', 0},
      {"x (name) S 1 2 3", false, 0, "", '?', 0},
      {"19 (name) S", false, 0, "", '?', 0},
  };
  for (const Case& c : cases) {
    std::optional<ProcEntry> entry = ParseProcStat(c.stat);
    ASSERT_EQ(entry.has_value(), c.parses) << c.stat;
    if (!entry) continue;
    EXPECT_EQ(entry->pid, c.pid) << c.stat;
    EXPECT_EQ(entry->comm, c.comm) << c.stat;
    EXPECT_EQ(entry->state, c.state) << c.stat;
    EXPECT_EQ(entry->process_group, c.group) << c.stat;
  }
}

TEST(ProcEntriesTest, OwnerAndLoginSessionParse) {
  // The other three ids are 0, so only the first number gives 1000.
  EXPECT_EQ(ParseRealUid("Name:\tx\nUmask:\t0022\nUid:\t1000\t0\t0\t0\nGid:\t5\n"), 1000u);
  EXPECT_EQ(ParseRealUid("Name:\tx\n"), std::nullopt);
  EXPECT_EQ(ParseLoginSession("3"), 3u);
  // 4294967295 is 0xFFFFFFFF, the largest std::uint32_t: it parses as a number and is refused
  // afterwards by its value, while the empty text below has no number at all.
  EXPECT_EQ(ParseLoginSession("4294967295"), std::nullopt);  // in no login session
  EXPECT_EQ(ParseLoginSession(""), std::nullopt);
}

TEST(ProcEntriesTest, OnlyTheSameUsersProcessesOfTheSameLoginSession) {
  // The other fields keep their defaults, as SameUserAndSession reads only these two.
  auto process = [](std::optional<uid_t> uid, std::optional<std::uint32_t> session) {
    ProcEntry entry;
    entry.real_uid = uid;
    entry.login_session = session;
    return entry;
  };
  struct Case {
    ProcEntry self, other;
    bool same;
  } cases[] = {
      {process(1000, 4), process(1000, 4), true},
      {process(1000, 4), process(1000, 5), false},             // the user's other login
      {process(1000, 4), process(1000, std::nullopt), false},  // in no login at all
      {process(1000, 4), process(0, 4), false},                // root, through sudo
      {process(1000, 4), process(65534, 4), false},
      // No session of its own to compare: the user decides.
      {process(1000, std::nullopt), process(1000, 7), true},
      {process(0, std::nullopt), process(65534, std::nullopt), false},
      // An owner that cannot be read is never taken for the user's own.
      {process(1000, std::nullopt), process(std::nullopt, std::nullopt), false},
      {process(std::nullopt, std::nullopt), process(1000, std::nullopt), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(SameUserAndSession(cases[i].self, cases[i].other), cases[i].same) << "case " << i;
  }
}

TEST(ProcEntriesTest, ThisProcessReadsAsItself) {
  std::optional<ProcEntry> self = ReadProcEntry(0);
  ASSERT_TRUE(self);
  EXPECT_EQ(self->pid, ::getpid());
  EXPECT_EQ(self->process_group, ::getpgrp());
  EXPECT_EQ(self->real_uid, ::getuid());
  EXPECT_TRUE(self->Running());
  EXPECT_TRUE(SameUserAndSession(*self, *self));

  // The cheap look names it by its comm and its executable's file name.
  const std::vector<ProcName> names = ReadProcNames();
  const auto own = std::find_if(names.begin(), names.end(),
                                [](const ProcName& name) { return name.pid == ::getpid(); });
  ASSERT_NE(own, names.end());
  EXPECT_EQ(own->comm, self->comm);
  EXPECT_EQ(own->exe, "platform_tests");

  // A kernel thread runs no program file: the look leaves it out (kthreadd
  // is pid 2 where this runs in the machine's own pid namespace).
  std::ifstream kthreadd_comm("/proc/2/comm");
  std::string comm;
  if (std::getline(kthreadd_comm, comm) && comm == "kthreadd") {
    EXPECT_TRUE(std::none_of(names.begin(), names.end(),
                             [](const ProcName& name) { return name.pid == 2; }));
  }
}

// A group whose leader has exited unreaped (as a program's group is while
// it is being ended): its running member is listed, the zombie leader and
// other groups' processes are not, and once the member ends nothing is.
TEST(ProcEntriesTest, RunningGroupMembersLeaveOutZombiesAndOtherGroups) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t leader = ::fork();
  ASSERT_GE(leader, 0);
  if (leader == 0) {  // only async-signal-safe calls from here on
    ::setpgid(0, 0);
    const pid_t member = ::fork();
    if (member == 0) {
      ::pause();
      ::_exit(0);
    }
    (void)!::write(ends[1], &member, sizeof member);
    ::_exit(0);
  }
  ::close(ends[1]);
  pid_t member = 0;
  ASSERT_EQ(::read(ends[0], &member, sizeof member), static_cast<ssize_t>(sizeof member));
  ::close(ends[0]);
  siginfo_t info = {};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(leader), &info, WEXITED | WNOWAIT), 0);

  EXPECT_EQ(RunningGroupMembers(leader), std::vector<int>{member});
  const std::vector<int> ours = RunningGroupMembers(::getpgrp());
  EXPECT_NE(std::find(ours.begin(), ours.end(), ::getpid()), ours.end());
  EXPECT_EQ(std::find(ours.begin(), ours.end(), member), ours.end());

  ::kill(member, SIGKILL);
  std::vector<int> left = RunningGroupMembers(leader);
  for (int i = 0; i < 400 && !left.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    left = RunningGroupMembers(leader);
  }
  EXPECT_TRUE(left.empty());
  ::waitpid(leader, nullptr, 0);
}

}  // namespace
}  // namespace pingfen::platform
