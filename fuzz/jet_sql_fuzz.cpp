// libFuzzer target for the Jet-SQL translation: any statement text gives a
// translation or the engine's error, never a crash; a quoted name is always
// one SQLite identifier.
#include <cstdlib>

#include "dbengine/jet_sql.h"
#include "fuzz_input.h"
#include "textnum/error.h"

using namespace pingfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  try {
    db::TranslateJetSql(text);
  } catch (const textnum::Error&) {
  }
  try {
    const std::string quoted = db::QuoteIdentifier(text);
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') std::abort();
  } catch (const textnum::Error&) {
  }
  return 0;
}
