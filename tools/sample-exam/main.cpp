// pingfen-sample-exam OUT_FOLDER [--build BUILD_FOLDER | --program-folder DIR]
//                     [--encipher] [--objective N [--generated-only]]
//                     [--base-score X] [--room N]
// Builds a sample exam under OUT_FOLDER and prints the folders and the
// command line the exam shell would start pingfen with.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "room.h"
#include "sample_exam.h"

// Turns the command line into an Options value, builds either one exam or a whole room from it,
// and prints the resulting paths as key=value lines on stdout. A positive --room count goes to
// BuildRoom, which calls Build itself and then multiplies its result; otherwise Build is called
// directly and its command line is printed. Messages go to stderr, with exit code 2 for a bad
// command line, 1 when building throws and 0 on success.
int main(int argc, char** argv) {
  pingfen::sample::Options options;
  int room = 0;  // examinees of a room for pingfen-batch; 0 = one exam
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Guards every argv[++i] below. An option given last without its value matches no branch and,
    // as it starts with "--", ends in the error branch.
    const bool has_value = i + 1 < argc;
    if (arg == "--build" && has_value) {
      options.build_folder = argv[++i];
    } else if (arg == "--program-folder" && has_value) {
      options.program_folder = argv[++i];
    } else if (arg == "--encipher") {
      options.encipher = true;
    } else if (arg == "--objective" && has_value) {
      options.objective_questions = std::atoi(argv[++i]);
    } else if (arg == "--generated-only") {
      options.generated_only = true;
    } else if (arg == "--base-score" && has_value) {
      options.base_score = static_cast<float>(std::atof(argv[++i]));
    } else if (arg == "--room" && has_value) {
      room = std::atoi(argv[++i]);
    } else if (arg.rfind("--", 0) != 0 && options.out_folder.empty()) {
      // Only the first argument without a leading "--" lands here; a second one is reported as
      // unexpected.
      options.out_folder = arg;
    } else {
      std::fprintf(stderr, "pingfen-sample-exam: unexpected argument '%s'\n", arg.c_str());
      return 2;
    }
  }
  if (options.out_folder.empty()) {
    std::fprintf(
        stderr,
        "usage: pingfen-sample-exam OUT_FOLDER [--build BUILD_FOLDER | --program-folder "
        "DIR] [--encipher] [--objective N [--generated-only]] [--base-score X] [--room N]\n");
    return 2;
  }
  try {
    if (room > 0) {
      const auto built = pingfen::sample::BuildRoom(options, room);
      std::printf("base=%s\nprogram=%s\nexaminees=%zu\ncommand=pingfen-batch %s\n",
                  built.base.c_str(), built.program.c_str(), built.admission_numbers.size(),
                  built.base.c_str());
      return 0;
    }
    const auto layout = pingfen::sample::Build(options);
    std::printf("program=%s\ngrading=%s\nexaminee=%s\ncommand=%s\n", layout.program.c_str(),
                layout.grading.c_str(), layout.examinee.c_str(), layout.command_line().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pingfen-sample-exam: %s\n", e.what());
    return 1;
  }
  return 0;
}
