// The registry store: $XDG_CONFIG_HOME/pingfen/registry.ini (RegistryIni).
// Every change is a read-modify-write under an advisory lock, replacing the
// file atomically, so concurrent writers lose nothing and a crash leaves the
// old or the new file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/linux_platform.h"
#include "platform/linux_util.h"
#include "platform/registry_ini.h"

namespace pingfen {

std::string LinuxPlatform::RegistryFile() const { return ConfigHome() + "/pingfen/registry.ini"; }

namespace {

// Holds an exclusive flock on "<file>.lock" for its lifetime.
class FileLock {
 public:
  explicit FileLock(const std::string& file)
      : fd_(::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_.valid()) {
      while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  bool locked() const { return fd_.valid(); }

 private:
  UniqueFd fd_;
};

template <typename Change>
bool UpdateRegistry(const std::string& file, Change change) {
  std::error_code error;
  std::filesystem::create_directories(ParentOf(file), error);
  FileLock lock(file);
  if (!lock.locked()) return false;
  RegistryIni ini = RegistryIni::Parse(ReadWholeFile(file).value_or(""));
  if (!change(ini)) return false;
  // Per-user values (a remembered login among them) are the owner's alone;
  // the atomic rewrite keeps the file's mode.
  UniqueFd(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  (void)::chmod(file.c_str(), 0600);
  return AtomicWriteFile(file, ini.Serialize());
}

}  // namespace

std::optional<std::string> LinuxPlatform::RegistryGet(const std::string& key_path,
                                                      const std::string& name) const {
  auto text = ReadWholeFile(RegistryFile());
  if (!text) return std::nullopt;
  return RegistryIni::Parse(*text).Get(key_path, name);
}

bool LinuxPlatform::RegistrySet(const std::string& key_path, const std::string& name,
                                const std::string& value) {
  return UpdateRegistry(RegistryFile(),
                        [&](RegistryIni& ini) { return ini.Set(key_path, name, value); });
}

bool LinuxPlatform::RegistryDelete(const std::string& key_path, const std::string& name) {
  return UpdateRegistry(RegistryFile(),
                        [&](RegistryIni& ini) { return ini.Delete(key_path, name); });
}

}  // namespace pingfen
