/*
 * Loads the pairs of answer flag and grader program from the database into a list, and looks a
 * flag up in that list. The database is open only during the load; FindGrader works on the list
 * alone.
 */
#include "runcontrol/grader_table.h"

#include "dbengine/database.h"
#include "platform/find_file.h"
#include "platform/platform.h"
#include "runtime/program_files.h"
#include "runtime/settings.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {

std::vector<runtime::GraderEntry> LoadGraderTable(const platform::Platform& platform,
                                                  const runtime::Settings& settings) {
  std::vector<runtime::GraderEntry> table;
  auto path = platform::FindFileNoCase(
      platform, runtime::FolderFor(settings.program_files(), platform, kGraderDatabaseName),
      kGraderDatabaseName);
  if (!path) return table;
  try {
    db::OpenOptions options;
    options.read_only = true;
    auto database = db::Database::Open(platform.NativePath(*path), options);
    auto rows = database->OpenRecordset("select * from tbl_pinginfo");
    if (rows->RecordCount() > 0) {
      for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        // Each row is copied before the cursor moves on, so an error at the third row still
        // returns the first two.
        table.push_back({rows->Get("c_pingflag").ToText(), rows->Get("c_pingexe").ToText()});
      }
    }
    rows->Close();
    database->Close();
  } catch (const textnum::Error&) {
    // The list keeps what was read; operation questions without a grader
    // are reported by the grading pass.
  }
  return table;
}

std::string FindGrader(const std::vector<runtime::GraderEntry>& table, std::string_view flag) {
  // Row order decides between duplicates: with WORD before word, both spellings get the program of
  // the WORD row. A matching row with an empty program gives the same "" as no match.
  for (const runtime::GraderEntry& entry : table)
    if (textnum::EqualsNoCase(entry.flag, flag)) return entry.program;
  return "";
}

}  // namespace pingfen::runcontrol
