// Where the program runs: its own folder and path, the working folder, the
// special folders and the environment variables.
#pragma once

#include <optional>
#include <string>

namespace pingfen::platform {

// Folders are native paths without a trailing separator. Nothing here
// fails: a value that cannot be read is reported as each method says.
class Environment {
 public:
  virtual ~Environment() = default;

  // Folder that holds the running executable (no trailing separator).
  virtual std::string ProgramFolder() const = 0;
  // The process's working folder; "." when it cannot be read.
  virtual std::string CurrentFolder() const = 0;
  // Full path of the running executable; "" when it cannot be read.
  virtual std::string ProgramPath() const = 0;

  virtual std::string DesktopFolder() const = 0;
  virtual std::string ProgramsFolder() const = 0;  // Start menu "Programs"
  virtual std::string SystemFolder() const = 0;
  virtual std::string TempFolder() const = 0;
  virtual std::string PlatformName() const = 0;
  // An environment variable; nullopt when unset (an empty value is "").
  virtual std::optional<std::string> GetEnv(const std::string& name) const = 0;
};

}  // namespace pingfen::platform
