// A writer of Windows shell shortcuts: the MS-SHLLINK binary format, the
// small subset a shortcut to a local file needs (header, LinkInfo with the
// local base path in the ANSI code page and in UTF-16, the working folder
// and the terminal block).
#pragma once

#include <cstdint>
#include <string>

namespace pingfen::winops {

struct ShellLinkFields {
  std::string target;          // full path of the target, UTF-8
  std::string working_folder;  // UTF-8; empty for none
  std::string arguments;       // UTF-8; empty for none
  std::int32_t icon_index = 0;
  std::uint32_t show_command = 5;  // SW_SHOW
  std::uint32_t target_attributes = 0;
  std::uint32_t target_size = 0;
};

// The bytes of the .lnk file. `code_page` encodes the ANSI copy of the
// target path; a path it cannot hold is written in the UTF-16 copy only.
std::string BuildShellLink(const ShellLinkFields& link, const std::string& code_page);

}  // namespace pingfen::winops
