#include "upload/soap_client.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "upload/header_handler.h"

namespace pingfen::upload {
namespace {

// A local description file, at most `limit` bytes.
platform::StatusOr<std::string> ReadLocalFile(std::string path, std::size_t limit) {
  if (path.rfind("file://", 0) == 0) path = path.substr(7);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return platform::Status::Failure(ENOENT, path, "服务描述文件不存在或无法读取: " + path);
  }
  std::string text;
  char buffer[8192];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit) {
      return platform::Status::Failure(EFBIG, path, "服务描述文件太大: " + path);
    }
  }
  return text;
}

platform::Status Unreachable(const std::string& location, std::string why) {
  return platform::Status::Failure(EIO, location, "无法读取服务描述 " + location + ": " + why);
}

}  // namespace

platform::Status SoapClient::Init(const std::string& wsdl_location) {
  description_.reset();
  if (wsdl_location.empty()) {
    return platform::Status::Failure(EINVAL, "", "没有配置服务描述 (WSDL) 地址");
  }
  std::string text;
  if (platform::IsHttpUrl(wsdl_location)) {
    platform::HttpResult fetched =
        network_.HttpExchange({wsdl_location, std::nullopt, {}}, limits_);
    if (!fetched) return Unreachable(wsdl_location, fetched.status().message());
    if (fetched->status != 200) {
      return Unreachable(wsdl_location, "HTTP " + std::to_string(fetched->status));
    }
    text = std::move(fetched->body);
  } else {
    platform::StatusOr<std::string> read = ReadLocalFile(wsdl_location, limits_.max_reply_bytes);
    if (!read) return read.status();
    text = std::move(read).value();
  }
  platform::StatusOr<ServiceDescription> parsed = ParseWsdl(text);
  if (!parsed) {
    return platform::Status::Failure(parsed.status().error_number(), wsdl_location,
                                     parsed.status().message() + ": " + wsdl_location);
  }
  description_ = std::move(parsed).value();
  return {};
}

SoapReply SoapClient::Call(const std::string& operation_name,
                           const std::vector<std::string>& arguments) {
  if (!description_) {
    return platform::Status::Failure(ENOTCONN, "", "客户端没有从服务描述初始化");
  }
  const WsdlOperation* operation = description_->Find(operation_name);
  if (!operation) {
    auto unusable = description_->unusable.find(operation_name);
    std::string why = "服务没有操作 " + operation_name;
    if (unusable != description_->unusable.end()) why += ": " + unusable->second;
    return platform::Status::Failure(EOPNOTSUPP, description_->endpoint, std::move(why));
  }
  std::string header;
  if (header_ && header_->WillWriteHeaders()) header = header_->WriteHeaders();
  platform::HttpResult answer =
      network_.HttpExchange({description_->endpoint,
                             BuildRequest(*operation, arguments, header),
                             {"Content-Type: text/xml; charset=utf-8",
                              "SOAPAction: \"" + operation->soap_action + "\"", "Expect:"}},
                            limits_);
  if (!answer) {
    return platform::Status::Failure(
        answer.status().error_number(), description_->endpoint,
        "无法连接服务 " + description_->endpoint + ": " + answer.status().message());
  }
  SoapReply reply = ParseResponse(answer->body);
  // A SOAP fault comes with status 500; any other non-2xx status is an error
  // of the HTTP layer, whatever the body says.
  const long status = answer->status;
  if (status >= 200 && status <= 299) return reply;
  const std::string http = "HTTP " + std::to_string(status);
  if (reply) return platform::Status::Failure(EPROTO, description_->endpoint, http);
  if (reply.status().message().rfind("SOAP Fault", 0) == 0) return reply;
  return platform::Status::Failure(EPROTO, description_->endpoint,
                                   http + ", " + reply.status().message());
}

std::string ReplyText(const SoapReply& reply) {
  return reply ? *reply : "Exception: " + reply.status().message();
}

}  // namespace pingfen::upload
