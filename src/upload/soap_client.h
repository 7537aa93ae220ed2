// A SOAP 1.1 client configured from a WSDL document, as the score upload
// uses it: initialise from the description's location, attach an optional
// header handler, call an operation with positional arguments.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/network.h"
#include "upload/soap_envelope.h"
#include "upload/wsdl.h"

namespace pingfen::upload {

class HeaderHandler;

class SoapClient {
 public:
  // Exchanges go through `network`, which must outlive the client.
  SoapClient(platform::Network& network, platform::HttpLimits limits)
      : network_(network), limits_(std::move(limits)) {}

  // The handler's header goes into every request while it is attached (the
  // caller keeps it alive); nullptr detaches it.
  void SetHeaderHandler(const HeaderHandler* handler) { header_ = handler; }

  // Reads the service description from an http(s) address, a file:// address
  // or a file path. A failure's message is the error description.
  platform::Status Init(const std::string& wsdl_location);
  bool Ready() const { return description_.has_value(); }

  // Calls the operation; the arguments map to its parameters in order.
  // Not ok when the client is not initialised, the operation is unknown, the
  // service cannot be reached or answers with something other than a reply.
  SoapReply Call(const std::string& operation, const std::vector<std::string>& arguments);

 private:
  platform::Network& network_;
  platform::HttpLimits limits_;
  const HeaderHandler* header_ = nullptr;
  std::optional<ServiceDescription> description_;
};

// A call's outcome as the upload screens see it: the reply text, or for a
// failed call a text holding "Exception" and the reason, shown verbatim.
std::string ReplyText(const SoapReply& reply);

}  // namespace pingfen::upload
