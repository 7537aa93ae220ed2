// noscore-grader: a grader that ends normally without a score file. It
// writes "Err.dat" with the one note "评分程序未能完成评分" into the target
// folder and exits with status 0 (2 for a command line that is not a grader
// command line).
#include "grader_io.h"

int main(int argc, char** argv) {
  auto request = pingfen::grader::ParseRequest(argc, argv, "noscore-grader");
  if (!request) return 2;
  return pingfen::grader::WriteNotes(*request, {"评分程序未能完成评分"}) ? 0 : 1;
}
