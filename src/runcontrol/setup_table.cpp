#include "runcontrol/setup_table.h"

#include <functional>
#include <string>

#include "dbengine/database.h"
#include "platform/platform.h"
#include "runcontrol/command_line.h"
#include "runtime/program_files.h"
#include "runtime/run_context.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {
namespace {

// Calls `visit` with the name and value of every setup row, in table order,
// until it returns false. A missing setup database visits nothing.
void VisitSetupRows(const platform::Platform& platform, const runtime::Settings& settings,
                    const std::function<bool(const std::string&, const db::Value&)>& visit) {
  const std::string path = SetupDatabasePath(platform, settings);
  if (!platform.FileExists(path)) return;
  db::OpenOptions options;
  options.read_only = true;  // shared, read-only
  auto database = db::Database::Open(path, options);
  auto rows = database->OpenRecordset("select * from tbl_setup");
  if (rows->RecordCount() > 0) {
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
      if (!visit(rows->Get("C_FLDNAME").ToText(), rows->Get("C_FLDVALUE"))) break;
    }
  }
  rows->Close();
  database->Close();
}

double SetupNumber(const db::Value& value) { return textnum::LeadingNumber(value.ToText()); }

}  // namespace

std::string SetupDatabasePath(const platform::Platform& platform,
                              const runtime::Settings& settings) {
  return platform.NativePath(
      runtime::PathFor(settings.program_files(), platform, runtime::kSetupFolderName) +
      "/info.mdb");
}

void ReadSetupTable(const platform::Platform& platform, const runtime::Settings& settings,
                    runtime::RunContext& context) {
  context.base_score = 0;
  VisitSetupRows(platform, settings, [&](const std::string& name, const db::Value& value) {
    if (value.IsNull()) return true;
    if (textnum::EqualsNoCase(name, "basescore")) {
      context.base_score = textnum::ToSingle(SetupNumber(value));
    } else if (textnum::EqualsNoCase(name, "showpingtime")) {
      context.show_score_seconds = textnum::ToInt16(SetupNumber(value));
    }
    return true;
  });
}

void ReadSetupBaseScore(const platform::Platform& platform, const runtime::Settings& settings,
                        runtime::RunContext& context) {
  context.base_score = 0;
  // The first "basescore" row, its name compared without letter case as
  // the setup table's readers always compare it.
  VisitSetupRows(platform, settings, [&](const std::string& name, const db::Value& value) {
    if (!textnum::EqualsNoCase(name, "basescore")) return true;
    if (!value.IsNull()) context.base_score = textnum::ToSingle(SetupNumber(value));
    return false;
  });
}

}  // namespace pingfen::runcontrol
