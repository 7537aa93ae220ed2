// The format readers behind LoadDocument: one per format and kind. Each
// fills its model from an opened package and returns the first problem that
// stopped it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "office/document.h"
#include "office/package.h"

namespace pingfen::office {

// What one table cell of the model really costs beside the heap bytes of
// its texts: the cell and its key in the table, and the same again for a
// sheet read out of order (sorted once into a second table).
inline constexpr std::uint64_t kCellCost = 2 * (sizeof(Cell) + sizeof(std::pair<int, int>));
// What reading one cell element costs once more for every repetition of its
// row, though it stores nothing (cells past the last column, empty ones).
inline constexpr std::uint64_t kVisitCost = 16;
// The heap bytes a text holds beyond its own object (short texts none).
inline std::uint64_t HeapBytes(const std::string& text) {
  return text.size() < sizeof(std::string) ? 0 : text.size() + 1;
}

// OOXML relationships of a part: id -> (type, resolved target part).
struct Relationship {
  std::string type;
  std::string target;
  bool external = false;
};
std::map<std::string, Relationship> ReadRelationships(Package& package, const std::string& part,
                                                      Problem* problem);
// The target of the first relationship whose type ends in "/" + `kind`.
std::string RelationshipOfType(const std::map<std::string, Relationship>& rels,
                               const std::string& kind);

Problem ReadDocx(Package& package, const std::string& main_part, const pugi::xml_document& main,
                 TextDocument& out);
// The same in two steps: a Word document's relationships, theme and styles
// first (the problem that stopped them in `problem`), then its body, which
// may be parsed in between.
struct DocxParts;
struct DocxPartsDeleter {
  void operator()(DocxParts* parts) const;
};
using DocxPartsPtr = std::unique_ptr<DocxParts, DocxPartsDeleter>;
DocxPartsPtr ReadDocxParts(Package& package, const std::string& main_part, Problem* problem);
Problem ReadDocxBody(Package& package, const DocxParts& parts, const pugi::xml_document& main,
                     TextDocument& out);
Problem ReadXlsx(Package& package, const std::string& main_part, const pugi::xml_document& main,
                 Workbook& out);
Problem ReadPptx(Package& package, const std::string& main_part, const pugi::xml_document& main,
                 Presentation& out);
// ODF: `content` is content.xml; styles.xml is read when present.
Problem ReadOdt(Package& package, const pugi::xml_document& content, TextDocument& out);
Problem ReadOds(Package& package, const pugi::xml_document& content, Workbook& out);
Problem ReadOdp(Package& package, const pugi::xml_document& content, Presentation& out);

}  // namespace pingfen::office
