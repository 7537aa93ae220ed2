// hog-grader: a grader that a document has driven into endless work. With
// the convention "memory" it takes 1 GiB of memory, 16 MiB at a time, each
// page touched; with "cpu" it computes for 5 s of processor time. Only if it
// gets there, that is, if nothing stopped it, does it write the full share
// as its score. Exit status 3 when an allocation fails, 2 for a command line
// that is not a grader command line.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "grader_io.h"

namespace {

bool TakeMemory() {
  constexpr std::size_t kStep = 16u << 20;
  std::vector<void*> blocks;
  for (std::size_t taken = 0; taken < (1u << 30); taken += kStep) {
    void* block = std::malloc(kStep);
    if (!block) return false;
    std::memset(block, 1, kStep);
    blocks.push_back(block);
  }
  return true;  // the blocks go with the process
}

void Compute() {
  volatile unsigned long sink = 0;
  while (std::clock() < 5 * CLOCKS_PER_SEC) {
    for (unsigned long i = 0; i < 1000000; ++i) sink = sink + i;
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto request = pingfen::grader::ParseRequest(argc, argv, "hog-grader");
  if (!request) return 2;
  if (request->convention == "memory") {
    if (!TakeMemory()) return 3;
  } else {
    Compute();
  }
  return pingfen::grader::WriteScore(*request, std::atof(request->share_text.c_str())) ? 0 : 1;
}
