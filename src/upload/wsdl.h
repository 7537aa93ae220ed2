// Reading a WSDL 1.1 service description: the SOAP 1.1 endpoint and, per
// operation, its SOAPAction and the request wrapper element of the
// document/literal wrapped style with its parameters in order.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/status_or.h"
#include "upload/xml_names.h"

namespace pingfen::upload {

struct WsdlParameter {
  std::string name;
  std::string ns;  // empty for an unqualified element
};

struct WsdlOperation {
  std::string name;
  std::string soap_action;
  QName wrapper;                          // request wrapper element
  std::vector<WsdlParameter> parameters;  // in the order the schema lists them
};

struct ServiceDescription {
  std::string target_namespace;
  std::string endpoint;  // address of the SOAP 1.1 port
  std::vector<WsdlOperation> operations;
  // Operations the description names but whose request cannot be
  // understood, with the reason.
  std::map<std::string, std::string> unusable;

  const WsdlOperation* Find(const std::string& name) const;
};

// Reads the description; a failure (EBADMSG) says why in its message: not
// XML, not a WSDL document, no SOAP 1.1 port, rpc style.
platform::StatusOr<ServiceDescription> ParseWsdl(const std::string& xml);

}  // namespace pingfen::upload
