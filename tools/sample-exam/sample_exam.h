// Builds a sample exam: a program folder, the shared setup database, a
// grading folder (analysis.mdb, pbase.mdb) and an examinee folder, with
// every objective type, a typing question with its result file, and a
// single and a multi-part operation question.
#pragma once

#include <string>

namespace pingfen::sample {

struct Options {
  std::string out_folder;    // created; its content is replaced
  std::string build_folder;  // where pingfen and the graders were built ("" = no copies)
  // A portable program folder to use instead of OUT/program: the grader
  // table and the parameter file go into it and the setup database into
  // "sysdata" beside it. (An installed copy has its own.)
  std::string program_folder;
  bool encipher = false;        // "s_score" and "m_answer" enciphered
  int objective_questions = 0;  // extra generated choice questions (benchmarks)
  bool generated_only = false;  // leave out the ten sample questions
  float base_score = 0.0f;      // setup row "basescore"
};

// The exam level the sample paper is written for (a level-1 paper: Windows,
// office and typing questions keep their own type names). The parameter file
// RunTorvex.xml of the program folder carries it.
inline constexpr int kExamLevel = 1;

// The folders of the exam, all absolute.
struct Layout {
  std::string program;   // pingfen, the graders, torvex.mdb
  std::string grading;   // analysis.mdb, pbase.mdb
  std::string examinee;  // the examinee's files
  std::string command_line(const std::string& show_results = "0",
                           const std::string& admission_no = "2026121500001") const {
    return show_results + "," + examinee + "/," + grading + "," + admission_no + ",0";
  }
};

// Throws std::runtime_error with a readable message on failure.
Layout Build(const Options& options);

}  // namespace pingfen::sample
