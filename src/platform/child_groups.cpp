/*
 * Keeps the groups in a fixed table of lock-free atomics: normal code claims and clears slots one
 * at a time, and the termination handler walks the same table without taking a lock.
 */
#include "platform/child_groups.h"

#include <signal.h>

#include <atomic>

namespace pingfen::platform {
namespace {

constexpr int kSlots = 64;
std::atomic<int> g_groups[kSlots];  // 0: free
static_assert(std::atomic<int>::is_always_lock_free, "read by a signal handler");

extern "C" void EndGroupsAndTerminate(int signal_number) {
  for (std::atomic<int>& slot : g_groups) {
    const int group = slot.load();
    // A negative id addresses a whole group. The test skips free slots and also 1, because
    // kill(-1) would signal every process this one has the right to signal.
    if (group > 1) ::kill(-group, SIGKILL);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);  // the status says which signal ended the process
}

}  // namespace

void RememberChildGroup(int group) {
  for (std::atomic<int>& slot : g_groups) {
    int free = 0;
    if (slot.compare_exchange_strong(free, group)) return;
  }
}

void ForgetChildGroup(int group) {
  for (std::atomic<int>& slot : g_groups) {
    int held = group;
    if (slot.compare_exchange_strong(held, 0)) return;
  }
}

void EndChildGroupsOnTermination() {
  struct sigaction action = {};
  action.sa_handler = EndGroupsAndTerminate;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGTERM, SIGHUP}) ::sigaction(signal_number, &action, nullptr);
}

}  // namespace pingfen::platform
