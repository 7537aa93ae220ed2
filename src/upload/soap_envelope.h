// SOAP 1.1 messages of the document/literal wrapped style: the request
// envelope of one operation and the reading of its reply.
#pragma once

#include <string>
#include <vector>

#include "upload/wsdl.h"

namespace pingfen::upload {

// The request: the raw header XML (none when empty) in soap:Header and the
// wrapper element with one child per parameter, the arguments taken in the
// parameters' order. Argument texts are XML-escaped.
std::string BuildRequest(const WsdlOperation& operation, const std::vector<std::string>& arguments,
                         const std::string& header_xml);

struct SoapReply {
  bool ok = false;
  std::string value;  // the result text when ok
  std::string error;  // what went wrong otherwise (a fault's code and text)
};

// Reads a reply: the text of the first child of the body's wrapper element
// (empty when the result is absent). A reply that is not XML, not a SOAP 1.1
// envelope, has an empty body or carries a fault is not ok.
SoapReply ParseResponse(const std::string& xml);

}  // namespace pingfen::upload
