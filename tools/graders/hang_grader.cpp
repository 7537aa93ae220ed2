// hang-grader: a grader that never finishes. On every start it appends the
// line "started" to "hang-grader.log" in the target folder (so that a test
// can count its starts), then sleeps until it is killed. It writes no
// exchange file. Exit status 2 for a command line that is not a grader
// command line.
#include <unistd.h>

#include <fstream>

#include "grader_io.h"

int main(int argc, char** argv) {
  auto request = pingfen::grader::ParseRequest(argc, argv, "hang-grader");
  if (!request) return 2;
  {
    std::ofstream log(pingfen::grader::InFolder(request->folder, "hang-grader.log"), std::ios::app);
    log << "started\n";
  }
  for (;;) pause();
}
