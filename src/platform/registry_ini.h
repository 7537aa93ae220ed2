// The registry store's file format: an INI text with one section per key
// path and one "name=value" line per value.
//
//   [HKCU\Control Panel\Desktop]
//   ScreenSaveTimeOut=600
//
// Key paths and names compare without regard to ASCII case, as the Windows
// registry does. In names and values '\', '=', CR and LF are written as
// "\\", "\=", "\r" and "\n"; any other backslash stands for itself, so a
// hand-written "C:\Windows" reads back unchanged. Lines the format does not
// know (comments, garbage) are kept as they are when the file is rewritten.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pingfen::platform {

class RegistryIni {
 public:
  static RegistryIni Parse(const std::string& text);
  std::string Serialize() const;

  std::optional<std::string> Get(const std::string& key_path, const std::string& name) const;
  // False for a key path that cannot be a section header (empty, line break).
  bool Set(const std::string& key_path, const std::string& name, const std::string& value);
  // True when the value existed.
  bool Delete(const std::string& key_path, const std::string& name);

 private:
  struct Line {
    std::string raw;  // the line as read, kept for unknown lines
    bool is_value = false;
    std::string name;  // decoded
    std::string value;
  };
  struct Section {
    std::string key_path;  // empty for the lines before the first header
    std::vector<Line> lines;
  };

  Section* FindSection(const std::string& key_path);
  const Section* FindSection(const std::string& key_path) const;

  std::vector<Section> sections_;
};

}  // namespace pingfen::platform
