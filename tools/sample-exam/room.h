// A room of examinees for pingfen-batch: the sample exam's program folder
// and setup folder, and per examinee a grading folder "<number>" and an
// examinee folder "<number>.bak" side by side in OUT (the start form's
// layout), with the numbers listed in sysdata/client.mdb. Answers vary
// with a made-up ability per examinee, so that the report has something
// to say; the same count gives the same room every time.
#pragma once

#include <string>
#include <vector>

#include "sample_exam.h"

namespace pingfen::sample {

struct Room {
  std::string base;     // OUT: the base folder pingfen-batch is given
  std::string program;  // the program folder (OUT/program unless installed)
  std::vector<std::string> admission_numbers;
};

// Throws std::runtime_error with a readable message on failure.
Room BuildRoom(const Options& options, int examinees);

}  // namespace pingfen::sample
