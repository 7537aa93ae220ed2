// SOAP 1.1 messages of the document/literal wrapped style: the request
// envelope of one operation and the reading of its reply.
#pragma once

#include <string>
#include <vector>

#include "platform/status_or.h"
#include "upload/wsdl.h"

namespace pingfen::upload {

// The request: the raw header XML (none when empty) in soap:Header and the
// wrapper element with one child per parameter, the arguments taken in the
// parameters' order. Argument texts are XML-escaped.
std::string BuildRequest(const WsdlOperation& operation, const std::vector<std::string>& arguments,
                         const std::string& header_xml);

// The result text, or what went wrong (a fault's code and text, a reply
// that is no SOAP message, the transport's reason) as the Status's message.
using SoapReply = platform::StatusOr<std::string>;

// Reads a reply: the text of the first child of the body's wrapper element
// (empty when the result is absent). A reply that is not XML, not a SOAP 1.1
// envelope or has an empty body fails with EBADMSG, one that carries a
// fault with EREMOTEIO.
SoapReply ParseResponse(const std::string& xml);

}  // namespace pingfen::upload
