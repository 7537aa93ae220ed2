#include "answers/database_merge.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "answers/examinee_paths.h"
#include "answers/message_sink.h"
#include "engine/grading_context.h"
#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::answers {

namespace {

constexpr std::string_view kScratchPart = "qmttemp/";

// Wraps the text and doubles every quote inside it: o'neil with a single quote becomes 'o''neil',
// and empty text becomes a bare pair of quotes.
std::string Quoted(std::string_view text, char quote) {
  std::string result(1, quote);
  for (char c : text) {
    result += c;
    if (c == quote) result += quote;
  }
  result += quote;
  return result;
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string ConnectFor(const engine::GradingContext& run, const std::string& file) {
  std::string password = JetPassword(run.settings, file);
  return password.empty() ? std::string() : ";pwd=" + password;
}

std::unique_ptr<db::Database> OpenForMerge(const engine::GradingContext& run,
                                           const std::string& file) {
  db::OpenOptions options;
  options.connect = ConnectFor(run, file);
  platform::Platform& platform = run.platform;
  // The lambda refers to the platform rather than copying it, so the platform must outlive any use
  // of the callback.
  options.native_path = [&platform](const std::string& path) { return platform.NativePath(path); };
  return db::Database::Open(file, options);
}

// The columns both tables have, in the source's order.
std::vector<std::string> SharedColumns(db::Database& source, db::Database& target,
                                       const std::string& table) {
  std::vector<std::string> shared;
  const std::vector<db::FieldDef> target_fields = target.Fields(table);
  for (const db::FieldDef& field : source.Fields(table)) {
    bool present = std::any_of(
        target_fields.begin(), target_fields.end(),
        [&](const db::FieldDef& f) { return textnum::EqualsNoCase(f.name, field.name); });
    // The source's spelling is kept and serves both the read and the insert. Source columns (v,
    // extra) against target columns (v, mine) leave only v.
    if (present) shared.push_back(field.name);
  }
  return shared;
}

std::string ColumnList(const std::vector<std::string>& columns) {
  std::string list;
  for (const std::string& column : columns) {
    if (!list.empty()) list += ",";
    list += DelimitedName(column);
  }
  return list;
}

// The target's rows are replaced inside one transaction, so a failure leaves
// the table as it was. (An external-database clause cannot be used inside a
// transaction, so the rows are carried over one by one, as bound values.)
void ReplaceRows(const engine::GradingContext& run, MessageSink& sink, db::Database& source,
                 db::Database& target, const std::string& table) {
  const std::vector<std::string> columns = SharedColumns(source, target, table);
  auto rows = source.OpenRecordset("select * from " + DelimitedName(table));
  db::Transaction transaction(target);
  target.Execute("delete * from " + DelimitedName(table));
  run.platform.Sleep(std::chrono::milliseconds(200));
  sink.YieldToMessages();
  // Without a shared column the insert would have an empty column list, so it is skipped and the
  // table ends up empty.
  if (!columns.empty()) {
    std::string placeholders;
    for (std::size_t i = 0; i < columns.size(); ++i) placeholders += i == 0 ? "?" : ",?";
    const std::string insert = "insert into " + DelimitedName(table) + " (" + ColumnList(columns) +
                               ") values (" + placeholders + ")";
    std::vector<db::Value> values(columns.size());
    for (; !rows->Eof(); rows->MoveNext()) {
      for (std::size_t i = 0; i < columns.size(); ++i) values[i] = rows->Get(columns[i]);
      target.Execute(insert, values);
    }
  }
  transaction.Commit();
  rows->Close();
}

// The engine reads the source file itself through the "in" clause, so this must run outside a
// transaction. "Select into" creates the table, hence the use for names the target lacks.
void CopyTable(db::Database& target, const std::string& table, const std::string& source_path) {
  target.Execute("select * into " + DelimitedName(table) + " from " + DelimitedName(table) +
                 " in " + QuotedLiteral(source_path));
}

}  // namespace

std::string DelimitedName(std::string_view name) { return Quoted(name, '"'); }
std::string QuotedLiteral(std::string_view text) { return Quoted(text, '\''); }

bool HasTable(db::Database& database, std::string_view name) {
  try {
    if (database.HasTable(name)) return true;
    // A name the table lookup misses still counts when it can be queried. A failed open throws,
    // which the handler turns into false.
    database.OpenRecordset("select * from " + DelimitedName(name))->Close();
    return true;
  } catch (const textnum::Error&) {
    return false;
  }
}

std::string JetPassword(const runtime::Settings& settings, const std::string& file) {
  try {
    db::Database::Open(file, {})->Close();
    return {};
  } catch (const textnum::Error& error) {
    if (error.number() != textnum::err::kNotAValidPassword) return {};
  }
  std::string client_password = settings.Get(runtime::key::kClientDbPassword);
  try {
    db::Database::Open(file, {.connect = ";pwd=" + client_password})->Close();
    return client_password;
  } catch (const textnum::Error&) {
    return {};
  }
}

int MergeDatabase(const engine::GradingContext& run, MessageSink& sink, const std::string& source,
                  const std::string& target) {
  platform::Platform& platform = run.platform;
  try {
    if (!platform.FileExists(target)) {
      // Ignoring errors on purpose: the copy below fails then, and says why.
      if (platform.IsSymlink(target)) (void)platform.RemoveFile(target);
      (void)platform.CreateFolders(ParentOf(platform.NativePath(target)));
      if (const platform::Status copied = platform.CopyFile(source, target, false); !copied) {
        throw textnum::Error(textnum::err::kPathFileAccess,
                             platform::WithReason("无法复制" + source + "到" + target, copied));
      }
      return 0;
    }
    auto source_db = OpenForMerge(run, source);
    auto target_db = OpenForMerge(run, target);
    const std::string source_path = platform.NativePath(source);
    for (const std::string& table : source_db->TableNames()) {
      if (HasTable(*target_db, table)) {
        ReplaceRows(run, sink, *source_db, *target_db, table);
      } else {
        CopyTable(*target_db, table, source_path);
      }
    }
    target_db->Close();
    source_db->Close();
  } catch (const textnum::Error& error) {
    run.log.WriteProgress(error.description() + " createufdata");
  }
  return 0;
}

void MergeExamineeDatabase(const engine::GradingContext& run, MessageSink& sink,
                           const std::string& folder, const std::string& file_name) {
  platform::Platform& platform = run.platform;
  const std::string examinee = ExamineeFolderPath(run);
  const std::string here = platform::WithTrailingSeparator(platform.NativePath(folder));
  for (const std::string& name : MatchingPlainFiles(platform, here, file_name, "")) {
    // The search above takes file_name as a prefix, so ufdata.mdb.bak would pass it; this keeps
    // whole-name matches.
    if (!textnum::EqualsNoCase(name, file_name)) continue;
    // The same relative place under the examinee folder, without "qmtTemp/".
    std::string relative = here.starts_with(examinee) ? here.substr(examinee.size()) : here;
    // With the examinee folder /e/, the folder /e/qmtTemp/a/ gives qmtTemp/a/, then a/ after the
    // cut, so the target lies in /e/a/. Without a scratch part the target would be the source
    // itself, so such files are skipped.
    std::size_t scratch = textnum::FindNoCase(relative, kScratchPart);
    if (!here.starts_with(examinee) || scratch == std::string::npos) continue;
    relative.erase(scratch, kScratchPart.size());
    const std::string target = examinee + relative + name;
    if (!IsInsideFolder(platform, examinee, target)) {
      run.log.WriteProgress("目标在考生文件夹之外:" + target + " createufdata");
      continue;
    }
    MergeDatabase(run, sink, here + name, target);
  }
  std::vector<std::string> subfolders;
  for (const platform::DirEntry& entry : platform.ListFolder(here)) {
    // Links are not followed, so one that leads back to a parent folder cannot make the recursion
    // endless.
    if (entry.name.starts_with(".") || !entry.is_folder || entry.is_symlink) continue;
    subfolders.push_back(here + entry.name + "/");
  }
  for (const std::string& subfolder : subfolders) {
    MergeExamineeDatabase(run, sink, subfolder, file_name);
  }
}

}  // namespace pingfen::answers
