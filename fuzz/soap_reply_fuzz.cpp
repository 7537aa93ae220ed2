// libFuzzer target for the replies of the score web services: the SOAP
// envelope and the reply texts of CheckCurrentCampaign and UploadTestScore.
#include "fuzz_input.h"
#include "upload/reply_tables.h"
#include "upload/soap_envelope.h"

using namespace pingfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(fuzz::AsText(data, size));
  const upload::SoapReply reply = upload::ParseResponse(bytes);
  const std::string& text = reply.ok() ? reply.value() : bytes;
  upload::InterpretCheckReply(text, 88.5f);
  upload::InterpretUploadReply(text);
  return 0;
}
