// pingfen-office-grader 'EXAMINEE_FOLDER`CHECKS`SHARE'
// pingfen-office-grader --try FILE CHECKS
// pingfen-office-grader --derive ORIGINAL ANSWER
// pingfen-office-grader --help | --version
//
// As a grader (started by pingfen with the grader command line): reads the
// documents the check list names in the examinee folder, writes the score
// (the share times the passed weight over all weight) to "score.dat" and
// one note per failed check to "Err.dat" in the AnsiCodePage code page.
// A check list that does not parse scores 0 with one note saying why.
//
// --try: for authors. Grades FILE (whatever the check list's "file" lines
// say) and prints every check with its verdict; CHECKS is the check list
// text, or @PATH for a file holding it. Exit status 0 when every check
// passes, 1 when one fails, 2 for a usage error or a check list that does
// not parse.
//
// --derive: for authors. Compares the document handed out (ORIGINAL) with
// the model answer (ANSWER) and prints a check list, one check per
// difference, that ANSWER passes in full. Exit status 0, or 2 with a message
// when a document cannot be read or the two are not of one kind.
//
// Settings come from pingfen.ini beside this program and PINGFEN_<KEY>:
// AnsiCodePage, OfficeMaxEntries, OfficeMaxPartBytes, OfficeMaxUnpackedBytes.
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "grader_io.h"
#include "office/checks.h"
#include "office/derive.h"
#include "office/grade.h"
#include "platform/linux_platform.h"
#include "runtime/settings.h"

namespace pingfen::office_grader {
namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: pingfen-office-grader 'EXAMINEE_FOLDER`CHECKS`SHARE'\n"
    "       pingfen-office-grader --try FILE CHECKS|@CHECKS_FILE\n"
    "       pingfen-office-grader --derive ORIGINAL ANSWER\n"
    "       pingfen-office-grader --help | --version\n"
    "\n"
    "Grades Word, spreadsheet and presentation documents (OOXML and ODF) against a\n"
    "check list. As a grader: writes score.dat and Err.dat into the examinee folder.\n"
    "--try: grades FILE and prints every check with its verdict, then the score out\n"
    "of 100 (status 0 when all pass, 1 otherwise, 2 for a list that does not parse).\n"
    "--derive: prints a check list of the differences between the document handed\n"
    "out and the model answer (status 2 when they cannot be compared).\n"
    "The check notation: docs/office-grader.md.\n";

// A result kept to the end of the process and never freed: the exit gives a
// document's model back at once, where freeing it piece by piece costs a
// twentieth of reading it. (Reachable from here, so no leak to a checker.)
const office::GradeResult& Kept(office::GradeResult result) {
  static auto* const kept = new std::vector<office::GradeResult>;
  kept->push_back(std::move(result));
  return kept->back();
}

office::Limits LimitsOf(const runtime::Settings& settings) {
  office::Limits limits;
  auto positive = [&](const char* key, std::uint64_t fallback) {
    const long value = settings.GetInt(key);
    return value > 0 ? static_cast<std::uint64_t>(value) : fallback;
  };
  limits.max_entries = positive(runtime::key::kOfficeMaxEntries, limits.max_entries);
  limits.max_part_bytes = positive(runtime::key::kOfficeMaxPartBytes, limits.max_part_bytes);
  limits.max_total_bytes = positive(runtime::key::kOfficeMaxUnpackedBytes, limits.max_total_bytes);
  return limits;
}

int Grade(int argc, char** argv, const platform::Platform& platform,
          const runtime::Settings& settings) {
  auto request = grader::ParseRequest(argc, argv, "pingfen-office-grader");
  if (!request) return kUsageError;
  const office::Limits limits = LimitsOf(settings);
  std::vector<std::string> notes;
  double score = 0;
  auto parsed = office::ParseChecks(request->convention);
  // The author's mistakes are the author's to read: the examinee gets a
  // neutral note, the detail goes to the grader's log (standard error).
  auto log_author_error = [](const std::string& detail) {
    std::cerr << "pingfen-office-grader: " << detail << "\n";
  };
  if (auto* error = std::get_if<office::NotationError>(&parsed)) {
    notes.push_back(office::kAuthorErrorNote);
    log_author_error(error->message);
  } else {
    const auto& list = std::get<office::CheckList>(parsed);
    std::string folder = request->folder;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    auto open = [&](const std::string& file) {
      return office::LoadDocumentInFolder(folder, file, limits);
    };
    const office::GradeResult& result = Kept(office::GradeChecks(list, open, request->share));
    score = result.score;
    notes = result.notes;
    for (const std::string& detail : result.author_errors) log_author_error(detail);
  }
  const std::string code_page = settings.Get(runtime::key::kAnsiCodePage);
  if (!notes.empty() && !grader::WriteNotes(*request, notes, code_page)) return 1;
  return grader::WriteScore(*request, score) ? 0 : 1;
}

int Try(const std::string& file, std::string checks, const runtime::Settings& settings) {
  if (!checks.empty() && checks[0] == '@') {
    std::ifstream in(checks.substr(1), std::ios::binary);
    if (!in) {
      std::cerr << "pingfen-office-grader: cannot read " << checks.substr(1) << "\n";
      return kUsageError;
    }
    std::ostringstream text;
    text << in.rdbuf();
    checks = text.str();
  }
  auto parsed = office::ParseChecks(checks, file);
  if (auto* error = std::get_if<office::NotationError>(&parsed)) {
    std::cout << error->message << "\n";
    return kUsageError;
  }
  const auto& list = std::get<office::CheckList>(parsed);
  const office::Limits limits = LimitsOf(settings);
  // The check list's file names stand for FILE; its extension says the kind.
  auto open = [&](const std::string&) { return office::LoadDocumentFile(file, limits); };
  office::CheckList tried = list;
  for (auto& check : tried.checks) check.file = file;
  const office::GradeResult& result = Kept(office::GradeChecks(tried, open, 100));
  bool all = true;
  for (const auto& verdict : result.verdicts) {
    all = all && verdict.passed;
    std::cout << (verdict.passed ? "通过    " : "未通过  ") << verdict.check->source;
    if (!verdict.passed) std::cout << "  —— " << verdict.note;
    std::cout << "\n";
  }
  std::cout << "得分 " << grader::ScoreText(result.score) << "/100\n";
  return all ? 0 : 1;
}

int Derive(const std::string& original, const std::string& answer,
           const runtime::Settings& settings) {
  const office::Limits limits = LimitsOf(settings);
  const office::LoadedDocument before = office::LoadDocumentFile(original, limits);
  const office::LoadedDocument after = office::LoadDocumentFile(answer, limits);
  const std::size_t slash = original.find_last_of('/');
  const std::string file = slash == std::string::npos ? original : original.substr(slash + 1);
  auto derived = office::DeriveCheckList(before, original, after, answer, file);
  if (auto* error = std::get_if<office::DeriveError>(&derived)) {
    std::cerr << "pingfen-office-grader: " << error->message << "\n";
    return kUsageError;
  }
  std::cout << std::get<std::string>(derived);
  return 0;
}

}  // namespace
}  // namespace pingfen::office_grader

int main(int argc, char** argv) {
  using namespace pingfen;
  using namespace pingfen::office_grader;
  // A grading run is short and its memory comes and goes part by part: a
  // freed part (its bytes, its tree) is reused for the next, never given
  // back and faulted in anew, which costs more than unpacking it did.
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  ::mallopt(M_TOP_PAD, 4 << 20);  // the heap grows in few steps (pages are still touched as used)
  platform::LinuxPlatform platform;
  const runtime::Settings settings = runtime::Settings::Load(platform);
  const std::string first = argc >= 2 ? argv[1] : "";
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc == 2 && first == "--version") {
    std::cout << "pingfen-office-grader " << PINGFEN_VERSION << " (check notation "
              << office::kNotationVersion << ")\n";
    return 0;
  }
  if (first == "--try") {
    if (argc != 4) {
      std::cerr << kUsage;
      return kUsageError;
    }
    return Try(argv[2], argv[3], settings);
  }
  if (first == "--derive") {
    if (argc != 4) {
      std::cerr << kUsage;
      return kUsageError;
    }
    return Derive(argv[2], argv[3], settings);
  }
  return Grade(argc, argv, platform, settings);
}
