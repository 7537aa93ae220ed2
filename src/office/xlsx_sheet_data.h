// A worksheet's cells found in its bytes, so that they can be parsed a
// piece at a time: the tree of a whole sheet is most of its reading time
// and memory, and a row is read once.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace pingfen::office {

struct SheetDataPieces {
  // The content of the worksheet's sheetData element, between its tags.
  std::size_t begin = 0, end = 0;
  // The elements the content stands in (worksheet and sheetData: 2).
  int depth = 0;
  // Where each piece ends: after the first row end tag `piece_bytes` or more
  // past the piece's start (found by its text: the pieces must parse for the
  // cuts to be right), the last at `end`. Pieces are never empty.
  std::vector<std::size_t> ends;
};

// The pieces of the first sheetData element in the worksheet, or nullopt
// when the part should be read as one tree: no sheetData with content,
// markup before it that is no element, comment or instruction (a document
// type), or bytes that are not UTF-8.
std::optional<SheetDataPieces> FindSheetDataPieces(std::string_view part, std::size_t piece_bytes);

}  // namespace pingfen::office
