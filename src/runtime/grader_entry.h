// One row of the external-grader table (torvex.mdb, tbl_pinginfo): the flag a
// part of a multi-part convention names and the grader program for it.
#pragma once

#include <string>

namespace pingfen::runtime {

struct GraderEntry {
  std::string flag;     // c_pingflag
  std::string program;  // c_pingexe
};

}  // namespace pingfen::runtime
