// OOXML relationship parts: "_rels/<name>.rels" beside a part.
#include "office/readers.h"
#include "office/xml_names.h"

namespace pingfen::office {

// The links of "word/document.xml" are in "word/_rels/document.xml.rels"; an empty `part` gives
// "_rels/.rels", the links of the package itself. An empty map with kNone means no links, so
// callers must look at `problem` to tell that from a failure.
std::map<std::string, Relationship> ReadRelationships(Package& package, const std::string& part,
                                                      Problem* problem) {
  std::map<std::string, Relationship> rels;
  const std::size_t slash = part.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
  pugi::xml_document doc;
  *problem = Problem::kNone;
  if (!package.ReadXml(folder + "_rels/" + name + ".rels", doc, problem)) {
    if (*problem == Problem::kNoPart) *problem = Problem::kNone;  // a part without links
    return rels;
  }
  for (pugi::xml_node node = doc.document_element().first_child(); node;
       node = node.next_sibling()) {
    if (!Is(node, "Relationship")) continue;
    Relationship rel;
    rel.type = AttrText(node, "Type");
    rel.external = AttrText(node, "TargetMode") == "External";
    // An external target is no part name and is kept as written.
    rel.target =
        rel.external ? AttrText(node, "Target") : ResolvePart(part, AttrText(node, "Target"));
    // With a repeated Id the last entry wins.
    rels[AttrText(node, "Id")] = std::move(rel);
  }
  return rels;
}

// "First" means in id order as strings, so "rId10" comes before "rId2". External links are passed
// over; "" means none was found.
std::string RelationshipOfType(const std::map<std::string, Relationship>& rels,
                               const std::string& kind) {
  for (const auto& [id, rel] : rels) {
    if (!rel.external && rel.type.ends_with("/" + kind)) return rel.target;
  }
  return "";
}

}  // namespace pingfen::office
