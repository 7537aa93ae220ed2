#include "runcontrol/setup_table.h"

#include "runcontrol/command_line.h"
#include "session/session.h"
#include "textnum/textnum.h"

namespace pingfen {
namespace {

std::unique_ptr<db::Database> OpenSetupDatabase(const std::string& path) {
  db::OpenOptions options;
  options.read_only = true;  // shared, read-only
  return db::Database::Open(path, options);
}

double SetupNumber(const db::Value& value) { return textnum::LeadingNumber(value.ToText()); }

}  // namespace

std::string SetupDatabasePath(const Platform& platform) {
  return platform.NativePath(ParentFolder(platform.ProgramFolder(), platform.CurrentFolder()) +
                             "\\sysdata\\info.mdb");
}

void ReadSetupTable(Session& session) {
  RunContext& context = session.context;
  context.BaseScore = 0;
  std::string path = SetupDatabasePath(session.platform);
  if (!session.platform.FileExists(path)) return;
  auto database = OpenSetupDatabase(path);
  auto rows = database->OpenRecordset("select * from tbl_setup");
  if (rows->RecordCount() > 0) {
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      const db::Value& value = rows->Get("C_FLDVALUE");
      if (value.IsNull()) continue;
      std::string name = rows->Get("C_FLDNAME").ToText();
      if (textnum::EqualsNoCase(name, "basescore")) {
        context.BaseScore = textnum::ToSingle(SetupNumber(value));
      } else if (textnum::EqualsNoCase(name, "showpingtime")) {
        context.ShowScoreSeconds = textnum::ToInt16(SetupNumber(value));
      }
    }
  }
  rows->Close();
  database->Close();
}

void ReadSetupBaseScore(Session& session) {
  RunContext& context = session.context;
  context.BaseScore = 0;
  std::string path = SetupDatabasePath(session.platform);
  if (!session.platform.FileExists(path)) return;
  auto database = OpenSetupDatabase(path);
  // The first "basescore" row, its name compared without letter case as
  // the setup table's readers always compare it.
  auto rows = database->OpenRecordset("select * from tbl_setup");
  if (rows->RecordCount() > 0) {
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      if (!textnum::EqualsNoCase(rows->Get("C_FLDNAME").ToText(), "basescore")) continue;
      const db::Value& value = rows->Get("C_FLDVALUE");
      if (!value.IsNull()) context.BaseScore = textnum::ToSingle(SetupNumber(value));
      break;
    }
  }
  rows->Close();
  database->Close();
}

}  // namespace pingfen
