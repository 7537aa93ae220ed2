// The WsHeader SOAP header of the score upload: the enciphered card number
// and password and the request time stamp that also keys the request.
#pragma once

#include <string>

#include "platform/platform.h"

namespace pingfen::upload {

// Request time stamp: year, month, day, hour, minute and second of the
// local time, each in decimal without leading zeros, run together
// (2011-03-04 05:06:07 -> "201134567"; the text has no fixed length).
std::string MakeRequestTime(const platform::DateTime& now);

// Key text of the request's enciphered values: the two-letter prefix agreed
// with the service followed by the request time.
std::string RequestKey(const std::string& prefix, const std::string& request_time);

// The values of one request's header.
struct HeaderValues {
  std::string key{};           // enciphered card number
  std::string password{};      // enciphered password
  std::string request_time{};  // request time stamp
};

// The header writer handed to the SOAP client: made whole for one request,
// never changed afterwards.
class HeaderHandler {
 public:
  HeaderHandler(std::string header_namespace, HeaderValues values)
      : header_namespace_(std::move(header_namespace)), values_(std::move(values)) {}

  bool WillWriteHeaders() const { return true; }
  // The one header element, as raw XML:
  //   <WsHeader  xmlns="NS"><Key>..</Key><Password>..</Password><Time>..</Time></WsHeader>
  // Each of Key, Password and Time is left out when its value is empty.
  // Values (and the namespace) are XML-escaped, so that no value can add
  // elements of its own.
  std::string WriteHeaders() const;
  // Reply headers are ignored.
  bool ReadsReplyHeaders() const { return false; }

 private:
  std::string header_namespace_;
  HeaderValues values_;
};

}  // namespace pingfen::upload
