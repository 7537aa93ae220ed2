// Element and attribute lookup by local name: the readers match "w:p",
// "text:p" and "a:t" without caring which prefix a producer bound.
#pragma once

#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string>

namespace pingfen::office {

// Both loops are written out: the readers call them for every node, and a
// library call per character test costs a fifth of a document's reading.
inline const char* LocalName(const char* name) {
  const char* local = name;
  for (const char* at = name; *at; ++at) {
    if (*at == ':') local = at + 1;
  }
  return local;
}

inline bool SameText(const char* a, const char* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

inline bool Is(pugi::xml_node node, const char* local) {
  return node.type() == pugi::node_element && SameText(LocalName(node.name()), local);
}

inline pugi::xml_node Child(pugi::xml_node node, const char* local) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (Is(child, local)) return child;
  }
  return {};
}

// The first element below `node` (at any depth) with the local name.
inline pugi::xml_node Descendant(pugi::xml_node node, const char* local) {
  return node.find_node([local](pugi::xml_node n) { return Is(n, local); });
}

inline pugi::xml_attribute Attr(pugi::xml_node node, const char* local) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    if (SameText(LocalName(a.name()), local)) return a;
  }
  return {};
}

inline std::string AttrText(pugi::xml_node node, const char* local) {
  return Attr(node, local).as_string();
}

// The relationship id of an OOXML element ("r:id"): the prefixed "id", not
// an element's own plain "id" beside it.
inline std::string RelationshipId(pugi::xml_node node) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const char* name = a.name();
    if (std::strchr(name, ':') && SameText(LocalName(name), "id")) return a.value();
  }
  return "";
}

inline std::optional<std::string> OptionalAttr(pugi::xml_node node, const char* local) {
  pugi::xml_attribute a = Attr(node, local);
  if (!a) return std::nullopt;
  return std::string(a.value());
}

// Calls `visit` for every element below `node` in document order.
template <typename Visit>
void ForEachElement(pugi::xml_node node, Visit&& visit) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    visit(child);
    ForEachElement(child, visit);
  }
}

}  // namespace pingfen::office
