// errlines-grader: a grader that finds part of the task done. It writes two
// notes into "Err.dat" ("第1处操作不正确" and "第2处操作不正确") and half the
// share into "score.dat", both in the target folder, and exits with status 0
// (2 for a command line that is not a grader command line).
#include "grader_io.h"

int main(int argc, char** argv) {
  auto request = pingfen::grader::ParseRequest(argc, argv, "errlines-grader");
  if (!request) return 2;
  const bool ok = pingfen::grader::WriteNotes(*request, {"第1处操作不正确", "第2处操作不正确"}) &&
                  pingfen::grader::WriteScore(*request, request->share / 2);
  return ok ? 0 : 1;
}
