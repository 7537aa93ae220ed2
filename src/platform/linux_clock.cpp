// Clock, system date, thread priority and keyboard layout.
#include <time.h>

#include <thread>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"

namespace pingfen::platform {

DateTime LinuxPlatform::Now() const { return LocalDateTime(std::time(nullptr)); }

std::int64_t LinuxPlatform::MonotonicMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void LinuxPlatform::Sleep(std::chrono::milliseconds ms) {
  if (ms.count() > 0) std::this_thread::sleep_for(ms);
}

bool LinuxPlatform::SetSystemDate(int year, int month, int day) {
  // Changing the machine's clock is an operator's decision, off by default.
  if (!options_.allow_system_date_change || !IsValidDate(year, month, day)) return false;
  struct timespec now;
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  DateTime target = LocalDateTime(now.tv_sec);
  target.year = year;
  target.month = month;
  target.day = day;
  auto seconds = LocalTimeToPosix(target);
  if (!seconds) return false;
  struct timespec value = {*seconds, now.tv_nsec};
  return ::clock_settime(CLOCK_REALTIME, &value) == 0;
}

// Windows thread priorities have no safe Linux counterpart for a normal
// user (real-time scheduling needs privileges and can starve the desktop);
// the number is kept so that a save-raise-restore sequence reads true.
int LinuxPlatform::GetThreadPriority() const { return thread_priority_.load(); }

bool LinuxPlatform::SetThreadPriority(int priority) {
  thread_priority_.store(priority);
  return true;
}

std::uint32_t LinuxPlatform::CurrentKeyboardLayout() const { return keyboard_layout_.load(); }

bool LinuxPlatform::ActivateKeyboardLayout(std::uint32_t layout) {
  keyboard_layout_.store(layout);
  // Only English (United States) has a known X keymap here.
  constexpr std::uint32_t kEnglishUs = 0x0409;
  if (!options_.allow_keyboard_change || (layout & 0xFFFF) != kEnglishUs) return true;
  auto display = GetEnv("DISPLAY");
  if (!display || display->empty()) return true;
  ProcessHandle process = StartProcess("setxkbmap", {"us"}, true);
  if (!process) return false;
  WaitOutcome outcome = WaitProcess(process, std::chrono::milliseconds(5000));
  if (outcome.result == WaitResult::kTimedOut) TerminateProcess(process);
  return outcome.result == WaitResult::kExited && outcome.exit_code == 0;
}

}  // namespace pingfen::platform
