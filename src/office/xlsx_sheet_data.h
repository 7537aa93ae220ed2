// A worksheet's cells found in its bytes, so that they can be parsed a
// piece at a time: the tree of a whole sheet is most of its reading time
// and memory, and a row is read once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pingfen::office {

struct SheetDataPieces {
  // The content of the worksheet's sheetData element, between its tags.
  std::size_t begin = 0, end = 0;
  // The elements the content stands in (worksheet and sheetData: 2).
  int depth = 0;
  // The end tag of its rows ("</row>", or with the sheetData's prefix).
  std::string row_end;
};

// Where the content of the first sheetData element of the worksheet is, or
// nullopt when the part should be read as one tree: no sheetData with
// content, markup before it that is no element, comment or instruction (a
// document type), or bytes that are not UTF-8.
std::optional<SheetDataPieces> FindSheetDataPieces(std::string_view part);

// Where the piece that starts at `start` ends: after the first row end tag
// `piece_bytes` or more past it, else at the content's end. The tag is
// found by its text: the pieces must parse for the cuts to be right.
std::size_t PieceEnd(std::string_view part, const SheetDataPieces& pieces, std::size_t start,
                     std::size_t piece_bytes);

}  // namespace pingfen::office
