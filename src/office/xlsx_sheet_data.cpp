#include "office/xlsx_sheet_data.h"

#include <cstring>
#include <string>

namespace pingfen::office {
namespace {

enum class Markup { kStart, kEnd, kEmpty, kOther, kUnknown };

bool HasAt(std::string_view text, std::size_t at, std::string_view what) {
  return text.substr(at, what.size()) == what;
}

// Moves `at` (on a '<') past the markup that starts there; a tag's name in
// `name`. Comments, processing instructions and CDATA are kOther; anything
// else that starts with "<!" (a document type) or does not end is kUnknown.
Markup Step(std::string_view text, std::size_t& at, std::string_view* name) {
  auto past = [&](std::string_view end, std::size_t from) {
    const std::size_t found = text.find(end, from);
    if (found == std::string_view::npos) return false;
    at = found + end.size();
    return true;
  };
  const std::size_t start = at;
  if (HasAt(text, start, "<!--")) return past("-->", start + 4) ? Markup::kOther : Markup::kUnknown;
  if (HasAt(text, start, "<![CDATA[")) {
    return past("]]>", start + 9) ? Markup::kOther : Markup::kUnknown;
  }
  if (HasAt(text, start, "<?")) return past("?>", start + 2) ? Markup::kOther : Markup::kUnknown;
  if (HasAt(text, start, "<!")) return Markup::kUnknown;
  const bool end_tag = HasAt(text, start, "</");
  const std::size_t name_start = start + (end_tag ? 2 : 1);
  std::size_t i = name_start;
  while (i < text.size() && !std::strchr(" \t\r\n/>", text[i])) ++i;
  *name = text.substr(name_start, i - name_start);
  if (name->empty()) return Markup::kUnknown;
  // To the tag's '>', over quoted attribute values (which may hold one).
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '>') {
      at = i + 1;
      if (end_tag) return Markup::kEnd;
      return text[i - 1] == '/' ? Markup::kEmpty : Markup::kStart;
    }
    if (c == '"' || c == '\'') {
      i = text.find(c, i + 1);
      if (i == std::string_view::npos) return Markup::kUnknown;
    } else if (c == '<') {
      return Markup::kUnknown;
    }
  }
  return Markup::kUnknown;
}

// pugixml reads a part in the encoding its declaration names; the pieces
// are read as UTF-8.
bool Utf8(std::string_view part) {
  if (part.starts_with("\xEF\xBB\xBF")) part.remove_prefix(3);
  if (!part.starts_with("<")) return false;
  if (!part.starts_with("<?xml")) return true;
  std::string_view declaration = part.substr(0, part.find("?>"));
  const std::size_t encoding = declaration.find("encoding");
  if (encoding == std::string_view::npos) return true;
  declaration.remove_prefix(encoding);
  const std::size_t quote = declaration.find_first_of("\"'");
  if (quote == std::string_view::npos) return false;
  const std::string_view value = declaration.substr(quote + 1, 5);
  return value.size() == 5 && (value[0] | 0x20) == 'u' && (value[1] | 0x20) == 't' &&
         (value[2] | 0x20) == 'f' && value[3] == '-' && value[4] == '8';
}

bool IsSheetData(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return name.substr(colon == std::string_view::npos ? 0 : colon + 1) == "sheetData";
}

}  // namespace

std::optional<SheetDataPieces> FindSheetDataPieces(std::string_view part) {
  if (!Utf8(part)) return std::nullopt;
  SheetDataPieces pieces;
  std::size_t at = 0;
  int depth = 0;
  std::string_view name;
  // To the start tag of the first sheetData in the worksheet element.
  while (true) {
    at = part.find('<', at);
    if (at == std::string_view::npos) return std::nullopt;
    const Markup markup = Step(part, at, &name);
    if (markup == Markup::kUnknown) return std::nullopt;
    if (markup == Markup::kEnd && --depth < 1) return std::nullopt;
    const bool sheet_data = depth == 1 && IsSheetData(name);
    if (markup == Markup::kEmpty && sheet_data) return std::nullopt;  // no cells
    if (markup != Markup::kStart) continue;
    if (sheet_data) break;
    ++depth;
  }
  pieces.begin = at;
  pieces.depth = depth + 1;
  // Its content, cut after row end tags found by their text. One found
  // inside other markup (a comment, CDATA, an attribute value) or a row
  // within a row leaves a piece that does not parse: the caller then reads
  // the part as one tree. A piece that parses ends where the tree's row
  // would, so the pieces hold what the tree's sheetData would.
  const std::string_view prefix = name.substr(0, name.size() - std::strlen("sheetData"));
  const std::string end_tag = "</" + std::string(name);
  const std::string row_end = "</" + std::string(prefix) + "row>";
  // Looked for from the part's end, which is near: an end tag found too
  // early or too late leaves a last piece that does not parse.
  for (std::size_t from = part.size();; --from) {
    from = part.rfind(end_tag, from);
    if (from == std::string_view::npos || from < at) return std::nullopt;
    const std::size_t after = from + end_tag.size();
    if (after < part.size() && std::strchr(" \t\r\n>", part[after])) {
      pieces.end = from;
      break;
    }
    if (from == 0) return std::nullopt;
  }
  if (pieces.end == pieces.begin) return std::nullopt;
  pieces.row_end = row_end;
  return pieces;
}

std::size_t PieceEnd(std::string_view part, const SheetDataPieces& pieces, std::size_t start,
                     std::size_t piece_bytes) {
  if (pieces.end - start <= piece_bytes) return pieces.end;
  const std::size_t found = part.substr(0, pieces.end).find(pieces.row_end, start + piece_bytes);
  return found == std::string_view::npos ? pieces.end : found + pieces.row_end.size();
}

}  // namespace pingfen::office
