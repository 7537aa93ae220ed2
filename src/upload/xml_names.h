// Namespace-aware helpers over pugixml, which itself sees only prefixed
// names: the namespace URI of an element, a prefixed name (QName) resolved
// in an element's scope, and element children by namespace and local name.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace pingfen::upload {

inline constexpr const char* kWsdlNs = "http://schemas.xmlsoap.org/wsdl/";
inline constexpr const char* kWsdlSoap11Ns = "http://schemas.xmlsoap.org/wsdl/soap/";
inline constexpr const char* kXsdNs = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kSoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

struct QName {
  std::string ns;
  std::string local;
  friend bool operator==(const QName&, const QName&) = default;
};

std::string_view LocalName(pugi::xml_node node);
// URI bound to `prefix` ("" = default namespace) where `node` stands.
std::string NamespaceOf(pugi::xml_node node, std::string_view prefix);
// The element's own namespace URI.
std::string ElementNs(pugi::xml_node node);
bool IsElement(pugi::xml_node node, std::string_view ns, std::string_view local);
// "tns:Name" (or "Name") resolved where `node` stands.
QName ResolveQName(pugi::xml_node node, std::string_view text);
// First element child with this namespace and local name; null when none.
pugi::xml_node Child(pugi::xml_node node, std::string_view ns, std::string_view local);
// First element child of any name; null when none.
pugi::xml_node FirstElement(pugi::xml_node node);

}  // namespace pingfen::upload
