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

// An element's child elements and attributes with their local names, taken
// in one pass: a property element (w:pPr, w:rPr, w:ind, ...) is asked for a
// dozen names, and Child and Attr would walk it again for each. The same
// look-ups as on the node (the first of a name wins).
class IndexedElement {
 public:
  explicit IndexedElement(pugi::xml_node node) : node_(node) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
      if (attribute_count_ == kMax) {
        attributes_cut_ = true;
        break;
      }
      attributes_[attribute_count_++] = {LocalName(a.name()), a.internal_object()};
    }
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (child_count_ == kMax) {
        children_cut_ = true;
        break;
      }
      children_[child_count_++] = {LocalName(child.name()), child.internal_object()};
    }
  }
  explicit operator bool() const { return static_cast<bool>(node_); }
  pugi::xml_node node() const { return node_; }
  pugi::xml_node Child(const char* local) const {
    for (int i = 0; i < child_count_; ++i) {
      if (SameText(children_[i].local, local)) return pugi::xml_node(children_[i].node);
    }
    return children_cut_ ? office::Child(node_, local) : pugi::xml_node();
  }
  pugi::xml_attribute Attr(const char* local) const {
    for (int i = 0; i < attribute_count_; ++i) {
      if (SameText(attributes_[i].local, local)) {
        return pugi::xml_attribute(attributes_[i].attribute);
      }
    }
    return attributes_cut_ ? office::Attr(node_, local) : pugi::xml_attribute();
  }

 private:
  static constexpr int kMax = 16;
  // Raw records, not handles: a handle's constructor is a library call,
  // and most of the room is never used.
  struct NamedChild {
    const char* local;
    pugi::xml_node_struct* node;
  };
  struct NamedAttribute {
    const char* local;
    pugi::xml_attribute_struct* attribute;
  };
  pugi::xml_node node_;
  NamedChild children_[kMax];
  NamedAttribute attributes_[kMax];
  int child_count_ = 0, attribute_count_ = 0;
  bool children_cut_ = false, attributes_cut_ = false;
};

inline pugi::xml_node Child(const IndexedElement& element, const char* local) {
  return element.Child(local);
}
inline pugi::xml_attribute Attr(const IndexedElement& element, const char* local) {
  return element.Attr(local);
}
inline std::string AttrText(const IndexedElement& element, const char* local) {
  return element.Attr(local).as_string();
}
inline std::optional<std::string> OptionalAttr(const IndexedElement& element, const char* local) {
  pugi::xml_attribute a = element.Attr(local);
  if (!a) return std::nullopt;
  return std::string(a.value());
}

// The next sibling of `node`, and `node` freed: a reader done with an
// element gives its tree's memory back to the model it builds.
inline pugi::xml_node FreeAndNext(pugi::xml_node node) {
  pugi::xml_node next = node.next_sibling();
  node.parent().remove_child(node);
  return next;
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
