// Accounting databases of result packages ("ufdata.mdb"): each one found in
// an unpacked nested archive is merged, table by table, into the database of
// the same name at the same place under the examinee folder.
#pragma once

#include <string>
#include <string_view>

#include "dbengine/database.h"

namespace pingfen::engine {
struct GradingContext;
}

namespace pingfen::runtime {
class Settings;
}

namespace pingfen::answers {

class MessageSink;

// Merges every file named `file_name` in `folder` (and in its subfolders)
// into its counterpart under the examinee folder: `folder` lies under the
// examinee folder's scratch folder "qmtTemp", the counterpart at the same
// relative place without it. Failures are reported on the progress line.
void MergeExamineeDatabase(const engine::GradingContext& run, MessageSink& sink,
                           const std::string& folder, const std::string& file_name);

// Copies `source` to `target` when the target is missing; otherwise replaces
// the rows of every table of the target that the source also has and adds the
// source's other tables. Table names and the source path can change no
// statement (delimited identifier, quoted literal). Any failure ends the merge
// with a progress line. Returns 0.
int MergeDatabase(const engine::GradingContext& run, MessageSink& sink, const std::string& source,
                  const std::string& target);

// True when the database has a table of that name (letter case ignored), or
// a record set can be opened on the name.
bool HasTable(db::Database& database, std::string_view name);

// The password that opens a database file. Our files keep only a hash of
// their password, so it cannot be read from the file: the empty text when
// the file opens without one, else the client-database password setting
// when that opens it, else the empty text (opening then fails clearly).
std::string JetPassword(const runtime::Settings& settings, const std::string& file);

// Jet SQL pieces that keep outside text from changing a statement.
std::string DelimitedName(std::string_view name);  // "na""me"
std::string QuotedLiteral(std::string_view text);  // 'it''s'

}  // namespace pingfen::answers
