/*
 * Writes and reads comma-separated records. ParseCsv makes one pass in which the quoted flag
 * decides whether a comma or line break is data or a separator, and end_record moves each finished
 * row into the list.
 */
#include "batch/csv.h"

namespace pingfen::batch {

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    // The text a"b comes out as "a""b".
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) record += ',';
    record += CsvField(fields[i]);
  }
  return record + "\r\n";
}

std::vector<CsvRow> ParseCsv(std::string_view text) {
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  std::vector<CsvRow> rows;
  CsvRow row;
  std::string field;
  bool quoted = false;
  bool field_started = false;  // the record has content (a blank line has none)
  std::size_t line = 1;
  row.line = line;
  auto end_record = [&] {
    // The second test keeps the empty last field of a line such as "a,".
    if (field_started || !row.fields.empty()) {
      row.fields.push_back(std::move(field));
      rows.push_back(std::move(row));
    }
    row = CsvRow{};
    field.clear();
    field_started = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        // Breaks inside quotes advance the count too, so later rows keep their true line numbers.
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      field_started = true;
    } else if (c == ',') {
      row.fields.push_back(std::move(field));
      field.clear();
      field_started = true;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;  // the LF ends the record
    } else if (c == '\n') {
      end_record();
      // Must follow end_record, which resets the row and its line number.
      row.line = ++line;
    } else {
      field += c;
      field_started = true;
    }
  }
  // Takes in a last record that has no line break; after a final break it adds nothing.
  end_record();
  return rows;
}

}  // namespace pingfen::batch
