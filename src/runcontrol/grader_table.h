// The external-grader table: table tbl_pinginfo of "torvex.mdb" beside the
// program says which grader program serves which answer flag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/grader_entry.h"

namespace pingfen::platform {
class Platform;
}

namespace pingfen::runtime {
class Settings;
}

namespace pingfen::runcontrol {

inline constexpr const char* kGraderDatabaseName = "torvex.mdb";

// The rows of tbl_pinginfo in row order
// (c_pingflag, c_pingexe; Null reads as empty). A missing or unreadable
// file gives what could be read; nothing is reported.
std::vector<runtime::GraderEntry> LoadGraderTable(const platform::Platform& platform,
                                                  const runtime::Settings& settings);

// The program of the first entry whose flag equals `flag` ignoring letter
// case; empty when none.
std::string FindGrader(const std::vector<runtime::GraderEntry>& table, std::string_view flag);

}  // namespace pingfen::runcontrol
