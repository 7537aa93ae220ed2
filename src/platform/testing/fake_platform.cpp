/*
 * Stands in for the Linux platform in tests: files are real but live under a root folder, while
 * clock, child processes, windows, clipboard and registry are kept in memory. Time moves only when
 * code sleeps, waits or advances the clock, and a child's end is worked out from that clock, so no
 * test really waits. Calls are recorded in lists as they come, many of them even when they fail.
 * File operations first ask TakeFailure for a failure armed by FailNext and otherwise go on to
 * LinuxPlatform.
 */
#include "platform/testing/fake_platform.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/linux_util.h"
#include "textnum/textnum.h"

namespace pingfen::platform::testing {

namespace fs = std::filesystem;

namespace {

// A TMPDIR that is not an absolute path is passed over for /tmp. mkdtemp writes the chosen name
// into the pattern itself, which is why the pattern is what gets returned.
std::string MakeTempRoot() {
  const char* tmp = ::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/pingfen-fake-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// Lower case makes lookups ignore ASCII case, as the registry does. The line break keeps the two
// parts apart: without it "a" with "bc" and "ab" with "c" would share a key.
std::string RegistryKey(const std::string& key_path, const std::string& name) {
  return textnum::ToLowerAscii(key_path) + '\n' + textnum::ToLowerAscii(name);
}

// Monday 2024-05-06 09:00:00, a plain working day.
constexpr DateTime kStartTime{2024, 5, 6, 9, 0, 0};

}  // namespace

FakePlatform::FakePlatform(LinuxPlatformOptions options)
    : LinuxPlatform(std::move(options)), root_(MakeTempRoot()), own_root_(true) {
  CreateLayout();
}

// Uses a folder the caller names. Trailing slashes go, so that "/ks/" gives "/ks/Desktop" and not
// "/ks//Desktop"; a lone "/" stays.
FakePlatform::FakePlatform(std::string root, LinuxPlatformOptions options)
    : LinuxPlatform(std::move(options)), root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  CreateLayout();
}

FakePlatform::~FakePlatform() {
  // Only a root made by MakeTempRoot is deleted with its contents.
  if (own_root_ && !root_.empty()) RemoveTree(root_);
}

void FakePlatform::CreateLayout() {
  for (const char* folder :
       {"", "/Desktop", "/Programs", "/System", "/Temp", "/Program", "/RecycleBin"}) {
    // A folder that exists already is no error, so a root filled by an earlier instance can be
    // opened again. The error code also keeps create_directories from throwing.
    std::error_code error;
    fs::create_directories(root_ + folder, error);
  }
  program_folder_ = root_ + "/Program";
  program_path_ = program_folder_ + "/pingfen";
  current_folder_ = root_;
  SetNow(kStartTime);
}

// Answers from env_ alone; the test process's real environment never shows through.
std::optional<std::string> FakePlatform::GetEnv(const std::string& name) const {
  auto found = env_.find(name);
  if (found == env_.end()) return std::nullopt;
  return found->second;
}

// ---- clock ---------------------------------------------------------------------

void FakePlatform::SetNow(const DateTime& now) {
  // Moves the wall clock only. monotonic_ms_ stays as it is, so the run times of started children
  // are not disturbed.
  clock_seconds_ = CalendarSeconds(now);
  clock_ms_ = 0;
}

void FakePlatform::AdvanceClock(std::chrono::milliseconds ms) {
  // Keeps the monotonic count from ever going back.
  if (ms.count() <= 0) return;
  monotonic_ms_ += ms.count();
  // clock_ms_ carries the part below a second between calls: with 700 left over, advancing by 1500
  // makes 2200, which adds 2 seconds and leaves 200. Dropping it would lose time over many short
  // sleeps.
  clock_ms_ += ms.count();
  clock_seconds_ += clock_ms_ / 1000;
  clock_ms_ %= 1000;
}

DateTime FakePlatform::Now() const { return FromCalendarSeconds(clock_seconds_); }

void FakePlatform::Sleep(std::chrono::milliseconds ms) {
  // Recorded before the check, so a test also sees sleeps of zero or less, which move no clock.
  sleeps_.push_back(ms);
  if (ms.count() <= 0) return;
  total_slept_ += ms;
  AdvanceClock(ms);
}

bool FakePlatform::SetSystemDate(int year, int month, int day) {
  if (refuse_date_change_ || !IsValidDate(year, month, day)) return false;
  std::int64_t time_of_day = clock_seconds_ - (clock_seconds_ / 86400) * 86400;
  // Integer division rounds toward zero, so a negative count leaves a negative remainder: -3600
  // becomes 82800, which is 23:00.
  if (time_of_day < 0) time_of_day += 86400;
  clock_seconds_ = DaysFromCivil(year, month, day) * 86400 + time_of_day;
  date_changes_.push_back({year, month, day});
  return true;
}

// ---- processes -----------------------------------------------------------------

ProcessHandle FakePlatform::StartProcess(const std::string& program,
                                         const std::vector<std::string>& args, bool hidden,
                                         const std::string& working_folder,
                                         ProcessGroupEnd group_end, const ProcessLimits& limits) {
  // The pid in the record stays 0 unless the start succeeds. Each branch below stores the record,
  // so failed starts are listed too.
  FakeProcessStart start{program, args, hidden, working_folder, 0, group_end, limits};
  // An armed failure comes before the script, which is then not asked at all.
  if (auto failure = TakeFailure(FakeOperation::kStartProcess, program)) {
    starts_.push_back(std::move(start));
    return ProcessHandle{0, *failure};
  }
  // With no script set, a child behaves as a default FakeProcessScript says.
  FakeProcessScript script = script_ ? script_(program, args) : FakeProcessScript{};
  if (script.start_fails) {
    starts_.push_back(std::move(start));
    return ProcessHandle{0, Status::Failure(ENOENT, NativePath(program))};
  }
  int pid = next_pid_++;
  start.pid = pid;
  starts_.push_back(std::move(start));
  // The effect happens at the start, not at the end of the run time. The record is already in
  // starts_, but processes_ does not know the pid yet, so waiting for it inside the effect fails.
  if (script.effect) script.effect();
  // The start time is read after the effect, so an effect that advances the clock pushes the
  // child's end back by as much.
  processes_[pid] = Process{std::move(script), monotonic_ms_, false, false, false, {}};
  return ProcessHandle{pid};
}

ProcessHandle FakePlatform::StartProcessWithInput(const std::string& program,
                                                  const std::vector<std::string>& args) {
  const ProcessHandle process =
      StartProcess(program, args, true, {}, ProcessGroupEnd::kWithProgram);
  // The check matters because operator[] would otherwise create an entry for id 0.
  if (process) processes_[process.id].has_input = true;
  return process;
}

bool FakePlatform::WriteProcessInput(ProcessHandle process, std::string_view bytes,
                                     std::chrono::milliseconds /*timeout*/) {
  auto found = processes_.find(process.id);
  if (found == processes_.end()) return false;
  Process& child = found->second;
  // finished is set by WaitProcess, TerminateProcess or KillProcess, not by the clock, so a child
  // past its run time takes input until one of them has marked it.
  if (!child.has_input || child.input_closed || child.finished) return false;
  child.input.append(bytes);
  return true;
}

void FakePlatform::CloseProcessInput(ProcessHandle process) {
  auto found = processes_.find(process.id);
  // Closing only sets a flag; the bytes written so far stay readable through ProcessInput.
  if (found != processes_.end()) found->second.input_closed = true;
}

ChannelRead FakePlatform::ReadProcessOutput(ProcessHandle /*process*/, std::string& /*bytes*/,
                                            std::chrono::milliseconds /*timeout*/) {
  return ChannelRead::kClosed;  // a fake child never answers
}

std::string FakePlatform::ProcessInput(int pid) const {
  auto found = processes_.find(pid);
  return found == processes_.end() ? std::string() : found->second.input;
}

bool FakePlatform::ProcessInputClosed(int pid) const {
  auto found = processes_.find(pid);
  return found != processes_.end() && found->second.input_closed;
}

// Moves the clock instead of waiting. For a child started at 0 that runs 500 ms, a wait of 200
// gives kTimedOut with the clock at 200; a further wait of 1000 moves it by just 300 and gives
// kExited. An end that falls exactly on the timeout counts as exited.
WaitOutcome FakePlatform::WaitProcess(ProcessHandle process, std::chrono::milliseconds timeout) {
  FakeProcessWait wait{process.id, timeout, WaitResult::kFailed};
  WaitOutcome outcome{WaitResult::kFailed, -1};
  auto found = processes_.find(process.id);
  if (found != processes_.end()) {
    Process& running = found->second;
    std::int64_t ends = running.started_ms + running.script.duration.count();
    // Entries are kept after the end, so a repeated wait gives the same exit code again.
    if (running.finished) {
      outcome = {WaitResult::kExited, running.script.exit_code};
    } else if (running.script.hangs ||
               (timeout.count() >= 0 && ends > monotonic_ms_ + timeout.count())) {
      // A wait that can never end would hang the test: it fails instead.
      if (timeout.count() >= 0) {
        // A timed-out wait uses up its whole timeout, so code that polls in a loop makes progress.
        AdvanceClock(timeout);
        outcome = {WaitResult::kTimedOut, -1};
      }
    } else {
      // The child may have ended before this call; the clock then stays where it is.
      AdvanceClock(std::chrono::milliseconds(std::max<std::int64_t>(0, ends - monotonic_ms_)));
      running.finished = true;
      outcome = {WaitResult::kExited, running.script.exit_code};
    }
  }
  wait.result = outcome.result;
  // Waits on unknown handles are recorded as well, with kFailed.
  waits_.push_back(wait);
  return outcome;
}

bool FakePlatform::TerminateProcess(ProcessHandle process) {
  auto found = processes_.find(process.id);
  if (found == processes_.end() || found->second.finished) return false;
  // A process whose run time has passed has exited by itself.
  const Process& running = found->second;
  // The run time counts as over at exactly its last millisecond, the same boundary ProcessRunning
  // uses.
  if (!running.script.hangs &&
      running.started_ms + running.script.duration.count() <= monotonic_ms_) {
    found->second.finished = true;
    return false;
  }
  found->second.finished = true;
  // A later WaitProcess reports this 143 in place of the scripted code.
  found->second.script.exit_code = 128 + 15;  // as SIGTERM ends it on Linux
  terminated_.push_back(process.id);
  return true;
}

// Looks at the clock without marking the child finished, so asking changes nothing for later
// calls.
bool FakePlatform::ProcessRunning(int pid) const {
  auto found = processes_.find(pid);
  if (found == processes_.end() || found->second.finished) return false;
  const Process& running = found->second;
  return running.script.hangs ||
         running.started_ms + running.script.duration.count() > monotonic_ms_;
}

// These entries are apart from the children in processes_: FindProcessesByName sees only what is
// added here, not what StartProcess started.
void FakePlatform::SetRunningProcess(const std::string& name, int pid) {
  running_.emplace_back(name, pid);
}

std::vector<int> FakePlatform::FindProcessesByName(const std::vector<std::string>& names) const {
  // Brings a name to the form compared: "WINWORD.EXE" and "winword" both become "winword". Lower
  // case comes first so that ".EXE" is recognised, and a name that is just ".exe" is kept whole.
  auto comparable = [](std::string name) {
    name = textnum::ToLowerAscii(name);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
      name.resize(name.size() - 4);
    return name;
  };
  std::vector<int> pids;
  for (const auto& [name, pid] : running_) {
    for (const std::string& wanted : names) {
      if (comparable(name) == comparable(wanted)) {
        pids.push_back(pid);
        // One match is enough; going on would list the pid again for a second matching name.
        break;
      }
    }
  }
  std::sort(pids.begin(), pids.end());
  return pids;
}

// Takes the pid out of the named processes, closes its windows and marks a started child finished.
// The attempt is recorded even for an unknown pid, which returns false. Unlike TerminateProcess it
// leaves the child's scripted exit code alone.
bool FakePlatform::KillProcess(int pid) {
  killed_.push_back(pid);
  bool known = false;
  std::erase_if(running_, [&](const auto& entry) {
    bool match = entry.second == pid;
    known = known || match;
    return match;
  });
  std::erase_if(windows_, [&](const auto& entry) {
    bool match = entry.second.owner_pid == pid;
    known = known || match;
    return match;
  });
  if (auto found = processes_.find(pid); found != processes_.end() && !found->second.finished) {
    found->second.finished = true;
    known = true;
  }
  return known;
}

// ---- windows -------------------------------------------------------------------

void FakePlatform::AddWindow(const std::string& title, int owner_pid, FakeWindowHandler handler) {
  // Titles are the keys, so adding a title a second time replaces its owner and handler.
  windows_[title] = Window{owner_pid, std::move(handler)};
}

void FakePlatform::RemoveWindow(const std::string& title) { windows_.erase(title); }

bool FakePlatform::WindowExists(const std::string& title) const {
  return windows_.count(title) != 0;
}

bool FakePlatform::Deliver(const std::string& title, int msg, long wparam, long lparam,
                           bool posted) {
  auto found = windows_.find(title);
  // Recorded before the handler runs, with the clipboard as it was at that moment, since the
  // handler may change it. Messages to a missing window are recorded too, marked as not found.
  messages_.push_back({title, msg, wparam, lparam, posted, found != windows_.end(), clipboard_});
  if (found == windows_.end()) return false;
  // Copy: the handler may add or remove windows.
  FakeWindowHandler handler = found->second.handler;
  bool answer = handler ? handler(msg, wparam, lparam) : true;
  // A posted message reports success once the window exists, whatever the handler answered. The
  // handler has still run by now, as there is no queue.
  return posted || answer;
}

bool FakePlatform::SendWindowMessage(const std::string& title, int msg, long wparam, long lparam) {
  return Deliver(title, msg, wparam, lparam, false);
}

bool FakePlatform::PostWindowMessage(const std::string& title, int msg, long wparam, long lparam) {
  return Deliver(title, msg, wparam, lparam, true);
}

int FakePlatform::WindowOwnerProcess(const std::string& title) const {
  auto found = windows_.find(title);
  return found == windows_.end() ? 0 : found->second.owner_pid;
}

// ---- clipboard, priority, keyboard -------------------------------------------

bool FakePlatform::ClearClipboard() {
  if (clipboard_locked_) return false;
  // Leaves no text at all, which differs from a clipboard holding an empty string.
  clipboard_.reset();
  return true;
}

bool FakePlatform::SetClipboardText(const std::string& utf8) {
  if (clipboard_locked_) return false;
  clipboard_ = utf8;
  return true;
}

bool FakePlatform::SetThreadPriority(int priority) {
  priority_ = priority;
  priority_changes_.push_back(priority);
  return true;
}

bool FakePlatform::ActivateKeyboardLayout(std::uint32_t layout) {
  layout_ = layout;
  layout_activations_.push_back(layout);
  return true;
}

// ---- registry ------------------------------------------------------------------

std::optional<std::string> FakePlatform::RegistryGet(const std::string& key_path,
                                                     const std::string& name) const {
  auto found = registry_.find(RegistryKey(key_path, name));
  if (found == registry_.end()) return std::nullopt;
  return found->second.value;
}

Status FakePlatform::RegistrySet(const std::string& key_path, const std::string& name,
                                 const std::string& value) {
  // The armed failure carries a path passed through NativePath; the caller gets its key path back
  // as it was written.
  if (auto failure = TakeFailure(FakeOperation::kRegistrySet, key_path))
    return Status::Failure(failure->error_number(), key_path);
  if (key_path.empty() || name.empty()) return Status::Failure(EINVAL, key_path);
  auto [it, inserted] =
      registry_.try_emplace(RegistryKey(key_path, name), RegistryValue{key_path, name, value});
  // Only the value changes, so key path and name keep the spelling of the first write: setting
  // "HKCU\A" and then "hkcu\a" leaves one entry under "HKCU\A".
  if (!inserted) it->second.value = value;
  return {};
}

Status FakePlatform::RegistryDelete(const std::string& key_path, const std::string& name) {
  if (registry_.erase(RegistryKey(key_path, name)) == 0) return Status::Failure(ENOENT, key_path);
  return {};
}

std::map<std::string, std::map<std::string, std::string>> FakePlatform::RegistryValues() const {
  std::map<std::string, std::map<std::string, std::string>> values;
  // Grouped by the stored spelling, not the lower-case key, so one key path spelled in two ways
  // for two names appears as two groups.
  for (const auto& [key, entry] : registry_) values[entry.key_path][entry.name] = entry.value;
  return values;
}

// ---- injected failures and the file operations they stop --------------------------

void FakePlatform::FailNext(FakeOperation operation, std::string path, int error_number) {
  // An empty path stays empty and matches any path. Others are stored in native form, because
  // TakeFailure compares native forms.
  failures_.push_back({operation, path.empty() ? path : NativePath(path), error_number});
}

// Takes the oldest armed failure that fits the operation and either path, and removes it, so each
// one strikes once. To fail two calls, arm it twice.
std::optional<Status> FakePlatform::TakeFailure(FakeOperation operation, const std::string& path,
                                                const std::string& other_path) {
  if (failures_.empty()) return std::nullopt;  // the usual case: no path to work out
  const std::string native = NativePath(path);
  const std::string other = other_path.empty() ? other_path : NativePath(other_path);
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (it->operation != operation) continue;
    if (!it->path.empty() && it->path != native && it->path != other) continue;
    // A failure armed for any path names the path of the call that met it.
    Status failed = Status::Failure(it->error_number, it->path.empty() ? native : it->path);
    failures_.erase(it);
    return failed;
  }
  return std::nullopt;
}

Status FakePlatform::CreateFolders(const std::string& path) {
  // Returning before the base class is called means that an injected failure leaves the disk
  // untouched; the operations below work alike.
  if (auto failure = TakeFailure(FakeOperation::kCreateFolders, path)) return *failure;
  return LinuxPlatform::CreateFolders(path);
}

Status FakePlatform::RemoveFile(const std::string& path) {
  if (auto failure = TakeFailure(FakeOperation::kRemoveFile, path)) return *failure;
  return LinuxPlatform::RemoveFile(path);
}

Status FakePlatform::RemoveFolder(const std::string& path, bool recursive) {
  if (auto failure = TakeFailure(FakeOperation::kRemoveFolder, path)) return *failure;
  return LinuxPlatform::RemoveFolder(path, recursive);
}

Status FakePlatform::WriteFile(const std::string& path, const std::string& bytes) {
  if (auto failure = TakeFailure(FakeOperation::kWriteFile, path)) return *failure;
  return LinuxPlatform::WriteFile(path, bytes);
}

Status FakePlatform::AppendFile(const std::string& path, const std::string& bytes) {
  if (auto failure = TakeFailure(FakeOperation::kAppendFile, path)) return *failure;
  return LinuxPlatform::AppendFile(path, bytes);
}

// A real handle whose appends fail where FailNext armed kAppendFile for its
// path, as AppendFile's do: a writer keeping a file open meets the same
// failures as one opening it per record.
class FakePlatform::FailingAppendHandle final : public AppendHandle {
 public:
  FailingAppendHandle(FakePlatform& platform, std::string path,
                      std::unique_ptr<AppendHandle> handle)
      : platform_(platform), path_(std::move(path)), handle_(std::move(handle)) {}
  Status Append(const std::string& bytes) override {
    // Asked at each append, so a failure armed after the file was opened still strikes.
    if (auto failure = platform_.TakeFailure(FakeOperation::kAppendFile, path_)) return *failure;
    return handle_->Append(bytes);
  }

 private:
  // A reference, so the platform must outlive the handles it gave out.
  FakePlatform& platform_;
  std::string path_;
  std::unique_ptr<AppendHandle> handle_;
};

Status FakePlatform::OpenAppendFile(const std::string& path,
                                    std::unique_ptr<AppendHandle>* handle) {
  // Opening has an operation of its own: a failure armed for kAppendFile lets the open succeed and
  // strikes at the first Append.
  if (auto failure = TakeFailure(FakeOperation::kOpenAppendFile, path)) return *failure;
  std::unique_ptr<AppendHandle> opened;
  // The caller's handle is set only after a successful open.
  if (Status status = LinuxPlatform::OpenAppendFile(path, &opened); !status) return status;
  *handle = std::make_unique<FailingAppendHandle>(*this, path, std::move(opened));
  return {};
}

Status FakePlatform::CopyFile(const std::string& from, const std::string& to, bool overwrite) {
  // Arming either the source or the target stops the copy; a failure armed for any path reports
  // the target, as it is passed first.
  if (auto failure = TakeFailure(FakeOperation::kCopyFile, to, from)) return *failure;
  return LinuxPlatform::CopyFile(from, to, overwrite);
}

Status FakePlatform::MoveFile(const std::string& from, const std::string& to) {
  if (auto failure = TakeFailure(FakeOperation::kMoveFile, to, from)) return *failure;
  return LinuxPlatform::MoveFile(from, to);
}

// ---- volumes and network ---------------------------------------------------------

std::optional<std::uint64_t> FakePlatform::FreeSpaceBytes(const std::string& folder) const {
  if (free_space_) return *free_space_;
  return LinuxPlatform::FreeSpaceBytes(folder);
}

HttpResult FakePlatform::HttpExchange(const HttpRequest& request, const HttpLimits& limits) {
  // Without a script the request goes to the real implementation and is not recorded.
  if (!http_script_) return LinuxPlatform::HttpExchange(request, limits);
  http_requests_.push_back(request);
  return http_script_(request);
}

// ---- recycle bin ---------------------------------------------------------------

Status FakePlatform::MoveToRecycleBin(const std::string& path) {
  if (auto failure = TakeFailure(FakeOperation::kMoveToRecycleBin, path)) return *failure;
  std::string native = NativePath(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  // Only the parent is resolved. The last part is joined on as given, so a link is moved itself
  // and not what it points to.
  auto absolute = ResolvePath(ParentOf(native));
  std::string name = BaseName(native);
  if (!absolute) return Status::Failure(ENOENT, native);
  if (name.empty() || name == "." || name == "..") return Status::Failure(EINVAL, native);
  std::string original = (*absolute == "/" ? "" : *absolute) + "/" + name;
  struct stat st;
  // lstat does not follow links, so a link whose target is gone can still be recycled.
  if (::lstat(original.c_str(), &st) != 0) return Status::FromErrno(original);
  std::string bin = RecycleBinFolder();
  std::string trashed = bin + "/" + name;
  // Finds a free name in the bin: a second "a.doc" becomes "a.doc_2", a third "a.doc_3".
  for (int n = 2; ::lstat(trashed.c_str(), &st) == 0; ++n) {
    trashed = bin + "/" + name + "_" + std::to_string(n);
  }
  // Calls the base class directly, so that a failure armed for kMoveFile is not used up here.
  if (Status moved = LinuxPlatform::MoveFile(original, trashed); !moved) return moved;
  trashed_.push_back({original, trashed});
  return {};
}

Status FakePlatform::EmptyRecycleBin(const std::string& path) {
  recycle_bin_emptied_for_.push_back(path);
  Status first;  // the first failure; the rest is emptied regardless
  for (const DirEntry& entry : ListFolder(RecycleBinFolder())) {
    const std::string item = RecycleBinFolder() + "/" + entry.name;
    // Links skip the attribute check, so a link is removed whatever its target is marked as.
    if (!entry.is_symlink) {
      auto attrs = GetAttributes(item);
      if (attrs && (*attrs & (kAttrHidden | kAttrSystem)) != 0) continue;
    }
    if (entry.is_folder && !entry.is_symlink) {
      // Ignoring errors on purpose: a folder with content stays, as on Linux.
      (void)RemoveFolder(item, false);
    } else if (Status removed = RemoveFile(item); !removed && first.ok()) {
      // RemoveFile is this class's own, so a failure armed for kRemoveFile can make the emptying
      // fail; the loop still goes on to the remaining entries.
      first = std::move(removed);
    }
  }
  return first;
}

}  // namespace pingfen::platform::testing
