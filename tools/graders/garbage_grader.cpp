// garbage-grader: a grader whose "score.dat" holds no number. It writes the
// line "score: full marks!" into "score.dat" in the target folder, no
// "Err.dat", and exits with status 0 (2 for a command line that is not a
// grader command line).
#include "grader_io.h"

int main(int argc, char** argv) {
  auto request = pingfen::grader::ParseRequest(argc, argv, "garbage-grader");
  if (!request) return 2;
  return pingfen::grader::WriteScoreBytes(*request, "score: full marks!\r\n") ? 0 : 1;
}
