// The registry store: $XDG_CONFIG_HOME/pingfen/registry.ini (RegistryIni).
// Every change is a read-modify-write under an advisory lock, replacing the
// file atomically, so concurrent writers lose nothing and a crash leaves the
// old or the new file. The store holds a remembered login: it is the
// owner's alone (0600), and neither it nor its lock is ever opened through
// a link someone planted in their place.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"
#include "platform/registry_ini.h"

namespace pingfen::platform {

std::string LinuxPlatform::RegistryFile() const { return ConfigHome() + "/pingfen/registry.ini"; }

namespace {

constexpr mode_t kOwnerOnly = 0600;
constexpr int kNoFollow = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// Makes room for a regular file at `path`: a link or a special file there is
// removed (the entry itself) and noted; a folder is noted and stays. False
// when no regular file can take the place.
bool ClearPlantedEntry(const std::string& path, std::vector<PlantedEntry>& notes) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  if (S_ISDIR(st.st_mode)) {
    notes.push_back({path, false});
    errno = EISDIR;
    return false;
  }
  const bool removed = ::unlink(path.c_str()) == 0 || errno == ENOENT;
  notes.push_back({path, removed});
  return removed;
}

// The store's text; "" when there is none, and for anything in its place
// that is no regular file (never read through a link).
std::optional<std::string> ReadStore(const std::string& file) {
  UniqueFd fd(::open(file.c_str(), O_RDONLY | kNoFollow));
  struct stat st;
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string text;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Holds an exclusive flock on "<file>.lock" for its lifetime.
class FileLock {
 public:
  FileLock(const std::string& file, std::vector<PlantedEntry>& notes) {
    const std::string path = file + ".lock";
    if (!ClearPlantedEntry(path, notes)) return;
    fd_.Reset(::open(path.c_str(), O_RDWR | O_CREAT | kNoFollow, kOwnerOnly));
    struct stat st;
    if (fd_.valid() && (::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode))) fd_.Reset();
    if (!fd_.valid()) return;
    while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  bool locked() const { return fd_.valid(); }

 private:
  UniqueFd fd_;
};

}  // namespace

Status LinuxPlatform::UpdateRegistry(const std::function<Status(RegistryIni&)>& change) {
  const std::string file = RegistryFile();
  std::error_code error;
  std::filesystem::create_directories(ParentOf(file), error);
  errno = 0;
  FileLock lock(file, planted_entries_);
  if (!lock.locked()) return Status::FromErrno(file + ".lock");
  errno = 0;
  if (!ClearPlantedEntry(file, planted_entries_)) return Status::FromErrno(file);
  RegistryIni ini = RegistryIni::Parse(ReadStore(file).value_or(""));
  if (Status changed = change(ini); !changed) return changed;
  // A new file of the owner's alone takes the store's place.
  errno = 0;
  if (!AtomicWriteFile(file, ini.Serialize(), kOwnerOnly)) return Status::FromErrno(file);
  return {};
}

std::optional<std::string> LinuxPlatform::RegistryGet(const std::string& key_path,
                                                      const std::string& name) const {
  auto text = ReadStore(RegistryFile());
  if (!text) return std::nullopt;
  return RegistryIni::Parse(*text).Get(key_path, name);
}

Status LinuxPlatform::RegistrySet(const std::string& key_path, const std::string& name,
                                  const std::string& value) {
  return UpdateRegistry([&](RegistryIni& ini) {
    return ini.Set(key_path, name, value) ? Status() : Status::Failure(EINVAL, key_path);
  });
}

Status LinuxPlatform::RegistryDelete(const std::string& key_path, const std::string& name) {
  return UpdateRegistry([&](RegistryIni& ini) {
    return ini.Delete(key_path, name) ? Status() : Status::Failure(ENOENT, key_path);
  });
}

std::vector<PlantedEntry> LinuxPlatform::TakePlantedEntries() {
  std::vector<PlantedEntry> taken;
  taken.swap(planted_entries_);
  return taken;
}

}  // namespace pingfen::platform
