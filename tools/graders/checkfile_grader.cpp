// checkfile-grader: a substitute grader for operation questions.
//
// Its convention names files that must exist in the examinee folder: one or
// more relative file names separated by line breaks or ";" (blanks around a
// name are ignored). Every file found earns an equal part of the share; the
// score (share x found / named) goes to "score.dat". Every file missing adds
// the note "考生文件夹中没有文件" + name to "Err.dat" (written only when
// there is a note). A name that is absolute or has a ".." step is never
// looked up and counts as missing. A convention that names no file scores 0
// with the note "约定中没有指定文件". Exit status 0; 2 for a command line that
// is not a grader command line (no files written).
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli/standard_options.h"
#include "grader_io.h"
#include "platform/path_text.h"
#include "textnum/textnum.h"

namespace {

std::vector<std::string> FileNames(const std::string& convention) {
  std::vector<std::string> names;
  std::string current;
  auto flush = [&] {
    std::string name = pingfen::textnum::Trim(current);
    if (!name.empty()) names.push_back(name);
    current.clear();
  };
  for (char c : convention) {
    if (c == '\r' || c == '\n' || c == ';') {
      flush();
    } else {
      current += c;
    }
  }
  flush();
  return names;
}

bool SafeRelativeName(const std::string& name) {
  const auto names = pingfen::platform::NamesInsideFolder(name);
  return names && !names->empty();
}

bool RegularFileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

constexpr const char* kUsage =
    "usage: checkfile-grader 'FOLDER`CONVENTION`SHARE[`JUDGING DATE`HAND-IN DATE]'\n"
    "       checkfile-grader --help | --version\n"
    "A grader of operation questions: the convention names files, one a line or\n"
    "joined by ';', that must exist below FOLDER (the examinee folder). Writes the\n"
    "share times the part found to score.dat and a note per missing file to\n"
    "Err.dat in FOLDER. Exit status 0, 2 for wrong arguments.\n";

int main(int argc, char** argv) {
  if (pingfen::cli::AnswerStandardOption(argc, argv, "checkfile-grader", kUsage)) return 0;
  auto request = pingfen::grader::ParseRequest(argc, argv, "checkfile-grader");
  if (!request) return 2;
  const std::vector<std::string> names = FileNames(request->convention);
  std::vector<std::string> notes;
  double score = 0;
  if (names.empty()) {
    notes.push_back("约定中没有指定文件");
  } else {
    int found = 0;
    for (const std::string& name : names) {
      std::string native = name;
      for (char& c : native) {
        if (c == '\\') c = '/';
      }
      if (SafeRelativeName(name) &&
          RegularFileExists(pingfen::grader::InFolder(request->folder, native))) {
        ++found;
      } else {
        notes.push_back("考生文件夹中没有文件" + name);
      }
    }
    score = request->share * found / static_cast<double>(names.size());
  }
  if (!notes.empty() && !pingfen::grader::WriteNotes(*request, notes)) return 1;
  return pingfen::grader::WriteScore(*request, score) ? 0 : 1;
}
