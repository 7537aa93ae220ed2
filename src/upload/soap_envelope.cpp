/*
 * Writes request envelopes as plain text and reads replies with pugixml, keeping no state between
 * calls. BuildRequest follows the wrapper and parameters that ParseWsdl found, and ParseResponse
 * narrows a reply from envelope to body to result, returning a failure at the first step that does
 * not fit.
 */
#include "upload/soap_envelope.h"

#include <cerrno>
#include <pugixml.hpp>

#include "textnum/textnum.h"
#include "upload/header_handler.h"
#include "upload/xml_names.h"

namespace pingfen::upload {
namespace {

// All text of an element's own text and CDATA children.
std::string TextOf(pugi::xml_node node) {
  // Nested elements are skipped: "a<![CDATA[&]]>b" gives "a&b", while "a<i>c</i>d" gives "ad". A
  // null node has no children and gives an empty text.
  std::string text;
  for (pugi::xml_node child : node.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      text += child.value();
  return text;
}

}  // namespace

std::string BuildRequest(const WsdlOperation& operation, const std::vector<std::string>& arguments,
                         const std::string& header_xml) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<soap:Envelope xmlns:soap=\"" +
      std::string(kSoapEnvelopeNs) + "\">";
  // The header goes in unescaped, so the caller must pass well-formed XML.
  if (!header_xml.empty()) xml += "<soap:Header>" + header_xml + "</soap:Header>";
  xml += "<soap:Body><" + operation.wrapper.local + " xmlns=\"" +
         textnum::EscapeMarkup(operation.wrapper.ns) + "\">";
  for (std::size_t i = 0; i < operation.parameters.size(); ++i) {
    const WsdlParameter& parameter = operation.parameters[i];
    xml += "<" + parameter.name;
    // Children inherit the wrapper's default namespace, so only a different one is written. For an
    // unqualified parameter this gives xmlns="", which cancels the inherited namespace.
    if (parameter.ns != operation.wrapper.ns)
      xml += " xmlns=\"" + textnum::EscapeMarkup(parameter.ns) + "\"";
    xml += ">";
    // A missing argument leaves its element empty, and surplus arguments are ignored.
    if (i < arguments.size()) xml += textnum::EscapeMarkup(arguments[i]);
    xml += "</" + parameter.name + ">";
  }
  return xml + "</" + operation.wrapper.local + "></soap:Body></soap:Envelope>";
}

SoapReply ParseResponse(const std::string& xml) {
  const auto refused = [](std::string why) {
    return platform::Status::Failure(EBADMSG, "", std::move(why));
  };
  pugi::xml_document document;
  if (!document.load_buffer(xml.data(), xml.size())) return refused("服务应答不是 XML");
  pugi::xml_node envelope = document.document_element();
  pugi::xml_node body = Child(envelope, kSoapEnvelopeNs, "Body");
  if (!IsElement(envelope, kSoapEnvelopeNs, "Envelope") || !body) {
    return refused("服务应答不是 SOAP 1.1 消息");
  }
  // The fault must be tested before the result: otherwise Fault would pass as the wrapper and its
  // faultcode as a successful answer.
  if (pugi::xml_node fault = Child(body, kSoapEnvelopeNs, "Fault")) {
    // faultcode and faultstring are unqualified children of the Fault.
    return platform::Status::Failure(EREMOTEIO, "",
                                     "SOAP Fault " + TextOf(fault.child("faultcode")) + ": " +
                                         TextOf(fault.child("faultstring")));
  }
  pugi::xml_node wrapper = FirstElement(body);
  if (!wrapper) return refused("服务应答的正文为空");
  // Neither the wrapper's name nor the result's is compared with the operation, so
  // <R><Result>Checked</Result></R> yields "Checked".
  pugi::xml_node result = FirstElement(wrapper);
  return result ? TextOf(result) : std::string();
}

}  // namespace pingfen::upload
