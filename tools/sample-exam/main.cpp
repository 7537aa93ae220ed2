// pingfen-sample-exam OUT_FOLDER [--build BUILD_FOLDER | --program-folder DIR]
//                     [--encipher] [--objective N [--generated-only]]
//                     [--base-score X] [--room N]
// Builds a sample exam under OUT_FOLDER and prints the folders and the
// command line the exam shell would start pingfen with.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "cli/standard_options.h"
#include "room.h"
#include "sample_exam.h"

namespace {

// Printed on standard error when no output folder is named, and handed to AnswerStandardOption for
// its own answers. A new option needs a line here as well as a branch in main's loop.
constexpr const char* kUsage =
    "usage: pingfen-sample-exam OUT_FOLDER [--build BUILD_FOLDER | --program-folder DIR]\n"
    "                           [--encipher] [--objective N [--generated-only]]\n"
    "                           [--base-score X] [--room N]\n"
    "       pingfen-sample-exam --help | --version\n"
    "Makes a sample exam under OUT_FOLDER: OUT/grading (analysis.mdb, pbase.mdb),\n"
    "OUT/examinee (the examinee's files), OUT/program with the grader table\n"
    "torvex.mdb and the parameter file RunTorvex.xml (exam level 1), OUT/sysdata\n"
    "(info.mdb), and prints the folders, the level and the command line.\n"
    "  --build B           copy pingfen and the graders of build folder B into\n"
    "                      OUT/program, so that it runs as a portable copy\n"
    "  --program-folder D  write the grader table and parameter file into the\n"
    "                      portable program folder D instead (sysdata beside it)\n"
    "  --encipher          encipher the score and answer fields\n"
    "  --objective N       add N generated choice questions (--generated-only:\n"
    "                      only those)\n"
    "  --base-score X      the setup table's base score (default 0)\n"
    "  --room N            a room of N examinees for pingfen-batch instead\n"
    "An installed copy (/opt/pingfen/bin) needs neither: it has its own grader\n"
    "table and setup data; run it with PINGFEN_RESOURCELEVEL set to the level.\n";

}  // namespace

// Exit status is 0 for a finished exam or an answered standard option, 2 for a command line that
// does not fit, and 1 when building throws. Building starts only after the whole command line has
// been read.
int main(int argc, char** argv) {
  if (pingfen::cli::AnswerStandardOption(argc, argv, "pingfen-sample-exam", kUsage)) return 0;
  pingfen::sample::Options options;
  int room = 0;  // examinees of a room for pingfen-batch; 0 = one exam
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but stands last fails its own branch and ends in the final one,
    // so a closing "--room" is reported as unexpected. The branches that take a value advance i
    // past it, so it is not read again as an argument.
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
      options.out_folder = arg;
    } else {
      // A second folder name also lands here, because out_folder is already filled by then.
      std::fprintf(stderr, "pingfen-sample-exam: unexpected argument '%s'\n", arg.c_str());
      return 2;
    }
  }
  // The folder has no default because Build deletes whatever it holds.
  if (options.out_folder.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    // A positive count replaces the single exam; 0 goes on to Build.
    if (room > 0) {
      const auto built = pingfen::sample::BuildRoom(options, room);
      std::printf("base=%s\nprogram=%s\nexaminees=%zu\ncommand=pingfen-batch %s\n",
                  built.base.c_str(), built.program.c_str(), built.admission_numbers.size(),
                  built.base.c_str());
      return 0;
    }
    const auto layout = pingfen::sample::Build(options);
    // command_line() returns a temporary string that lives until printf has returned, so its
    // c_str() stays valid here. Its default arguments give "0,", the examinee folder with a slash,
    // then the grading folder.
    std::printf("program=%s\ngrading=%s\nexaminee=%s\nlevel=%d\ncommand=%s\n",
                layout.program.c_str(), layout.grading.c_str(), layout.examinee.c_str(),
                pingfen::sample::kExamLevel, layout.command_line().c_str());
  } catch (const std::exception& e) {
    // Filesystem errors derive from std::exception too, so a failed copy is reported here like a
    // failed Check. Build does not undo what it had already written.
    std::fprintf(stderr, "pingfen-sample-exam: %s\n", e.what());
    return 1;
  }
  return 0;
}
