// Comma-separated values as RFC 4180 has them: fields holding a comma, a
// quote or a line break are quoted, quotes doubled; records end in CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pingfen::batch {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// One field as it goes into a record.
std::string CsvField(std::string_view text);
// A record of fields, ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

// The records of a CSV text (a leading UTF-8 BOM dropped; CR LF or LF line
// ends; quoted fields may hold line breaks). Blank lines are skipped. Each
// record keeps the number of the line it starts on.
struct CsvRow {
  std::size_t line = 0;
  std::vector<std::string> fields;
};
std::vector<CsvRow> ParseCsv(std::string_view text);

}  // namespace pingfen::batch
