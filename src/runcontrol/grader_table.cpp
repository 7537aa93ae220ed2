#include "runcontrol/grader_table.h"

#include "platform/find_file.h"
#include "runtime/program_files.h"
#include "session/session.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {

void LoadGraderTable(session::Session& session) {
  session.grader_table.clear();
  auto path = platform::FindFileNoCase(
      session.platform,
      runtime::FolderFor(session.settings.program_files(), session.platform, kGraderDatabaseName),
      kGraderDatabaseName);
  if (!path) return;
  try {
    db::OpenOptions options;
    options.read_only = true;
    auto database = db::Database::Open(session.platform.NativePath(*path), options);
    auto rows = database->OpenRecordset("select * from tbl_pinginfo");
    if (rows->RecordCount() > 0) {
      for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
        session.grader_table.push_back(
            {rows->Get("c_pingflag").ToText(), rows->Get("c_pingexe").ToText()});
      }
    }
    rows->Close();
    database->Close();
  } catch (const textnum::Error&) {
    // The list keeps what was read; operation questions without a grader
    // are reported by the grading pass.
  }
}

std::string FindGrader(const std::vector<runtime::GraderEntry>& table, std::string_view flag) {
  for (const runtime::GraderEntry& entry : table)
    if (textnum::EqualsNoCase(entry.flag, flag)) return entry.program;
  return "";
}

}  // namespace pingfen::runcontrol
