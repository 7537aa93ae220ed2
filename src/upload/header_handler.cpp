#include "upload/header_handler.h"

#include "textnum/textnum.h"

namespace pingfen::upload {

std::string MakeRequestTime(const platform::DateTime& now) {
  std::string out;
  for (int part : {now.year, now.month, now.day, now.hour, now.minute, now.second})
    out += std::to_string(part);
  return out;
}

std::string RequestKey(const std::string& prefix, const std::string& request_time) {
  return prefix + request_time;
}

std::string HeaderHandler::WriteHeaders() const {
  std::string xml = "<WsHeader  xmlns=\"" + textnum::EscapeMarkup(header_namespace_) + "\">";
  auto element = [&xml](const char* name, const std::string& value) {
    if (value.empty()) return;
    xml += std::string("<") + name + ">" + textnum::EscapeMarkup(value) + "</" + name + ">";
  };
  element("Key", values_.key);
  element("Password", values_.password);
  element("Time", values_.request_time);
  return xml + "</WsHeader>";
}

}  // namespace pingfen::upload
