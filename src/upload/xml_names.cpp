/*
 * Tells elements apart by namespace URI and local name instead of by the prefix a document happens
 * to use. ElementNs and ResolveQName cut the prefix off a name and give it to NamespaceOf, which
 * walks from the node up through its ancestors to the nearest matching declaration. IsElement
 * combines the URI with LocalName, and Child uses it to filter direct children.
 */
#include "upload/xml_names.h"

namespace pingfen::upload {

// The view points into the node's own name, so it must not outlive the document. "soap:body" has
// its colon at 4 and gives "body"; a name without a colon comes back whole.
std::string_view LocalName(pugi::xml_node node) {
  std::string_view name = node.name();
  std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string NamespaceOf(pugi::xml_node node, std::string_view prefix) {
  std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
  // The XML namespaces standard binds this prefix itself, so documents need not declare it and a
  // search could come back empty.
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  for (pugi::xml_node at = node; at; at = at.parent()) {
    if (at.type() != pugi::node_element) continue;
    // The innermost declaration wins. An empty one (xmlns="") also ends the search here, which
    // takes the element out of an outer default namespace.
    if (pugi::xml_attribute a = at.attribute(attribute.c_str())) return a.value();
  }
  return {};
}

std::string ElementNs(pugi::xml_node node) {
  std::string_view name = node.name();
  std::size_t colon = name.find(':');
  return NamespaceOf(node, colon == std::string_view::npos ? "" : name.substr(0, colon));
}

// The type test comes first because text and comment nodes have no name to compare; the walk up
// the ancestors in ElementNs runs only when the local name already matches.
bool IsElement(pugi::xml_node node, std::string_view ns, std::string_view local) {
  return node.type() == pugi::node_element && LocalName(node) == local && ElementNs(node) == ns;
}

QName ResolveQName(pugi::xml_node node, std::string_view text) {
  std::size_t colon = text.find(':');
  // Text without a prefix takes the default namespace in scope, as an element name does.
  if (colon == std::string_view::npos) return {NamespaceOf(node, ""), std::string(text)};
  return {NamespaceOf(node, text.substr(0, colon)), std::string(text.substr(colon + 1))};
}

pugi::xml_node Child(pugi::xml_node node, std::string_view ns, std::string_view local) {
  for (pugi::xml_node child : node.children())
    if (IsElement(child, ns, local)) return child;
  return {};
}

pugi::xml_node FirstElement(pugi::xml_node node) {
  for (pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element) return child;
  return {};
}

}  // namespace pingfen::upload
