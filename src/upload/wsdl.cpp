/*
 * Turns WSDL text into a ServiceDescription by following its chain of references. ParseWsdl picks
 * a port and its binding, indexes messages and schema components, then leads each bound operation
 * to its request element, whose parameters WrapperParameters lists. A problem with the whole
 * document ends in a failure Status, while a problem with one operation is noted in unusable and
 * the others stay callable. The pugixml nodes used on the way are handles into the local document,
 * so what is returned is copied out as strings.
 */
#include "upload/wsdl.h"

#include <cerrno>
#include <map>
#include <utility>

namespace pingfen::upload {
namespace {

using Key = std::pair<std::string, std::string>;  // namespace, local name

Key KeyOf(const QName& name) { return {name.ns, name.local}; }

// Top-level schema components of the <types> section.
struct Schemas {
  // The schema is kept beside the node because targetNamespace and elementFormDefault are
  // attributes of the schema and are needed when parameters are read.
  struct Entry {
    pugi::xml_node node;
    pugi::xml_node schema;
  };
  // Elements and types need separate maps, since XML Schema lets an element and a complex type
  // share one name.
  std::map<Key, Entry> elements;
  std::map<Key, Entry> complex_types;

  explicit Schemas(pugi::xml_node definitions) {
    for (pugi::xml_node types : definitions.children()) {
      if (!IsElement(types, kWsdlNs, "types")) continue;
      for (pugi::xml_node schema : types.children()) {
        if (!IsElement(schema, kXsdNs, "schema")) continue;
        std::string tns = schema.attribute("targetNamespace").value();
        for (pugi::xml_node item : schema.children()) {
          // The key takes its namespace from the enclosing schema, so equal names in two schemas
          // stay apart. A repeated name within one namespace replaces the earlier entry.
          Key key{tns, item.attribute("name").value()};
          if (IsElement(item, kXsdNs, "element")) elements[key] = {item, schema};
          if (IsElement(item, kXsdNs, "complexType")) complex_types[key] = {item, schema};
        }
      }
    }
  }
};

// Parameters of a wrapper element: the elements of its complex type's
// sequence, in order.
std::optional<std::vector<WsdlParameter>> WrapperParameters(const Schemas& schemas,
                                                            const Schemas::Entry& element) {
  // An inline complex type belongs to the element's own schema. A named type may come from another
  // one, so below the whole entry is replaced and the type's schema decides qualification.
  Schemas::Entry type{Child(element.node, kXsdNs, "complexType"), element.schema};
  if (!type.node) {
    pugi::xml_attribute type_name = element.node.attribute("type");
    if (!type_name) return std::vector<WsdlParameter>{};  // xs:anyType: no parameters
    auto it = schemas.complex_types.find(KeyOf(ResolveQName(element.node, type_name.value())));
    // No value means the type is unknown and the operation cannot be called; an empty list means
    // that it takes no parameters. Callers must keep the two apart.
    if (it == schemas.complex_types.end()) return std::nullopt;
    type = it->second;
  }
  std::vector<WsdlParameter> parameters;
  pugi::xml_node sequence = Child(type.node, kXsdNs, "sequence");
  if (!sequence) return parameters;
  // An absent elementFormDefault reads as empty text and so counts as unqualified, the default of
  // XML Schema.
  bool qualified_default =
      std::string_view(type.schema.attribute("elementFormDefault").value()) == "qualified";
  std::string tns = type.schema.attribute("targetNamespace").value();
  for (pugi::xml_node item : sequence.children()) {
    if (!IsElement(item, kXsdNs, "element")) continue;
    // A reference names a top-level element, so its namespace comes from the reference itself and
    // the form rules below do not apply.
    if (pugi::xml_attribute ref = item.attribute("ref")) {
      QName name = ResolveQName(item, ref.value());
      parameters.push_back({name.local, name.ns});
      continue;
    }
    std::string_view form = item.attribute("form").value();
    // The element's own form wins over the schema default. With a default of "qualified" and
    // form="unqualified" the namespace stays empty, and BuildRequest then writes xmlns="" on that
    // element.
    bool qualified = form.empty() ? qualified_default : form == "qualified";
    parameters.push_back({item.attribute("name").value(), qualified ? tns : std::string()});
  }
  return parameters;
}

// A description that cannot be used, and why.
platform::Status Unreadable(std::string why) {
  return platform::Status::Failure(EBADMSG, "", std::move(why));
}

}  // namespace

// The pointer leads into operations, so it is good only while this description lives and that
// vector is unchanged. Names listed in unusable also give null.
const WsdlOperation* ServiceDescription::Find(const std::string& name) const {
  for (const WsdlOperation& operation : operations)
    if (operation.name == name) return &operation;
  return nullptr;
}

platform::StatusOr<ServiceDescription> ParseWsdl(const std::string& xml) {
  pugi::xml_document document;
  if (!document.load_buffer(xml.data(), xml.size())) return Unreadable("服务描述不是 XML 文档");
  pugi::xml_node definitions = document.document_element();
  if (!IsElement(definitions, kWsdlNs, "definitions")) return Unreadable("服务描述不是 WSDL 文档");
  ServiceDescription description;
  description.target_namespace = definitions.attribute("targetNamespace").value();
  const std::string& tns = description.target_namespace;

  // The first port with a SOAP 1.1 address, and its binding.
  pugi::xml_node binding;
  for (pugi::xml_node service : definitions.children()) {
    if (!IsElement(service, kWsdlNs, "service")) continue;
    for (pugi::xml_node port : service.children()) {
      if (!IsElement(port, kWsdlNs, "port")) continue;
      pugi::xml_node address = Child(port, kWsdlSoap11Ns, "address");
      // Once a binding is found, later ports are passed over. A port whose binding does not
      // resolve leaves it null, so the next port still gets its turn.
      if (!address || binding) continue;
      QName binding_name = ResolveQName(port, port.attribute("binding").value());
      for (pugi::xml_node candidate : definitions.children()) {
        // The SOAP 1.1 binding child is required as well, so a binding for another protocol is not
        // taken on its name alone.
        if (IsElement(candidate, kWsdlNs, "binding") && binding_name.ns == tns &&
            binding_name.local == candidate.attribute("name").value() &&
            Child(candidate, kWsdlSoap11Ns, "binding")) {
          binding = candidate;
          description.endpoint = address.attribute("location").value();
        }
      }
    }
  }
  // The endpoint can be empty even with a binding, when the address has no location.
  if (!binding || description.endpoint.empty()) {
    return Unreadable("服务描述中没有 SOAP 1.1 服务地址");
  }
  // Only an explicit "rpc" is refused here; a missing style reads as empty text and passes, as
  // document is the default in WSDL 1.1.
  if (std::string_view(Child(binding, kWsdlSoap11Ns, "binding").attribute("style").value()) ==
      "rpc") {
    return Unreadable("服务描述使用 rpc 风格，本程序只支持 document/literal");
  }

  // portType operation -> input message -> its one part's element.
  QName port_type_name = ResolveQName(binding, binding.attribute("type").value());
  pugi::xml_node port_type;
  std::map<std::string, pugi::xml_node> messages;
  for (pugi::xml_node item : definitions.children()) {
    if (IsElement(item, kWsdlNs, "portType") && port_type_name.ns == tns &&
        port_type_name.local == item.attribute("name").value())
      port_type = item;
    if (IsElement(item, kWsdlNs, "message")) messages[item.attribute("name").value()] = item;
  }
  Schemas schemas(definitions);
  for (pugi::xml_node bound : binding.children()) {
    if (!IsElement(bound, kWsdlNs, "operation")) continue;
    WsdlOperation operation;
    operation.name = bound.attribute("name").value();
    // A missing soapAction leaves the text empty and does not make the operation unusable.
    operation.soap_action =
        Child(bound, kWsdlSoap11Ns, "operation").attribute("soapAction").value();
    pugi::xml_node abstract;
    for (pugi::xml_node item : port_type.children())
      if (IsElement(item, kWsdlNs, "operation") && operation.name == item.attribute("name").value())
        abstract = item;
    pugi::xml_node input = Child(abstract, kWsdlNs, "input");
    QName message_name = ResolveQName(input, input.attribute("message").value());
    auto message = messages.find(message_name.local);
    pugi::xml_node part =
        message == messages.end() ? pugi::xml_node() : Child(message->second, kWsdlNs, "part");
    // A part that refers to a type instead of an element has no wrapper to send, so only this
    // operation is set aside.
    if (!part || !part.attribute("element")) {
      description.unusable[operation.name] = "请求消息不是 document/literal 形式";
      continue;
    }
    operation.wrapper = ResolveQName(part, part.attribute("element").value());
    // For element="t:Check" with t bound to urn:score, the key is {urn:score, Check}. The prefix
    // plays no part in the lookup.
    auto element = schemas.elements.find(KeyOf(operation.wrapper));
    std::optional<std::vector<WsdlParameter>> parameters;
    if (element != schemas.elements.end()) parameters = WrapperParameters(schemas, element->second);
    // Reached both when the element is not in the schemas and when its named type is not.
    if (!parameters) {
      description.unusable[operation.name] = "找不到请求元素的定义";
      continue;
    }
    operation.parameters = std::move(*parameters);
    description.operations.push_back(std::move(operation));
  }
  return description;
}

}  // namespace pingfen::upload
