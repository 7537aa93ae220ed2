// The format readers behind LoadDocument: one per format and kind. Each
// fills its model from an opened package and returns the first problem that
// stopped it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "office/document.h"
#include "office/package.h"

namespace pingfen::office {

// What a document may grow to beyond its own bytes when it says "repeat"
// (ODF's repeated cells and spaces, spans of table cells): the model's
// bytes, counted against the unpacked-bytes limit. A reader that runs out
// reports Problem::kTooLarge rather than filling memory.
class ExpansionBudget {
 public:
  explicit ExpansionBudget(std::uint64_t bytes) : left_(bytes) {}
  bool Spend(std::uint64_t bytes) {
    if (bytes > left_) {
      exhausted_ = true;
      left_ = 0;
      return false;
    }
    left_ -= bytes;
    return true;
  }
  bool exhausted() const { return exhausted_; }

 private:
  std::uint64_t left_;
  bool exhausted_ = false;
};
// What one table cell of the model costs beside its text.
inline constexpr std::uint64_t kCellCost = 64;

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
Problem ReadXlsx(Package& package, const std::string& main_part, const pugi::xml_document& main,
                 Workbook& out);
Problem ReadPptx(Package& package, const std::string& main_part, const pugi::xml_document& main,
                 Presentation& out);
// ODF: `content` is content.xml; styles.xml is read when present.
Problem ReadOdt(Package& package, const pugi::xml_document& content, TextDocument& out);
Problem ReadOds(Package& package, const pugi::xml_document& content, Workbook& out);
Problem ReadOdp(Package& package, const pugi::xml_document& content, Presentation& out);

}  // namespace pingfen::office
