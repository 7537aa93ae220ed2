/*
 * Carries out an HTTP or HTTPS exchange with libcurl and returns either the answer or a failure
 * Status. HttpExchange checks the address and walks through redirects itself, calling Transfer
 * once per hop with the address the last reply gave. Transfer sets up a fresh easy handle, gathers
 * the body through WriteBody into a bounded Sink and lets Perform run it, blocking or with an idle
 * callback between waits. Between exchanges nothing is kept but the one-time initialisation of
 * libcurl.
 */
#include "network/curl_network.h"

#include <curl/curl.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>

namespace pingfen::network {
namespace {

// The hop loop counts from 0, so up to six requests go out before ELOOP is returned.
constexpr int kMaxRedirects = 5;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The user pointer of WriteBody; it borrows the body, which must outlive the transfer. overflowed
// tells a reply over the limit from other write errors, which curl reports with the same code.
struct Sink {
  std::string* body;
  std::size_t limit;
  bool overflowed = false;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t bytes = size * count;
  // Checked before the append, so the body stays within the limit: with a limit of 10 and 8 bytes
  // held, a piece of 2 fits and a piece of 3 is refused whole.
  if (sink->body->size() + bytes > sink->limit) {
    sink->overflowed = true;
    return 0;  // makes curl abort the transfer
  }
  sink->body->append(data, bytes);
  return bytes;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// "scheme://host:port" of an address, the port made explicit; nullopt when
// the address cannot be read.
std::optional<std::string> OriginOf(const std::string& address) {
  Url url(curl_url(), &curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  std::string origin;
  for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
    char* value = nullptr;
    if (curl_url_get(url.get(), part, &value, CURLU_DEFAULT_PORT) != CURLUE_OK) return std::nullopt;
    origin += std::string(value) + "|";
    curl_free(value);
  }
  // Scheme and host ignore case, so HTTPS on host Exam and https on host exam with port 443 both
  // give "https|exam|443|".
  for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return origin;
}

using Multi = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;

// Longest single wait in curl_multi_poll, in milliseconds; socket activity ends it sooner, so idle
// may run more often.
constexpr int kIdleIntervalMs = 50;

// Runs one transfer to its end, calling `idle` between short waits.
CURLcode Perform(CURL* easy, const std::function<void()>& idle) {
  if (!idle) return curl_easy_perform(easy);
  Multi multi(curl_multi_init(), &curl_multi_cleanup);
  if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  int running = 1;
  CURLcode result = CURLE_OK;
  while (running > 0) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_RECV_ERROR;
      break;
    }
    if (running > 0) {
      curl_multi_poll(multi.get(), nullptr, 0, kIdleIntervalMs, nullptr);
      idle();
    }
  }
  int queued = 0;
  // curl_multi_perform reports on the multi handle alone; the outcome of the transfer itself
  // arrives as a queued message.
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;
  }
  // The easy handle belongs to the caller and has to leave the multi handle before multi is
  // cleaned up on return.
  curl_multi_remove_handle(multi.get(), easy);
  return result;
}

// The errno nearest to a transfer's failure, for the Status that carries
// curl's own text.
int ErrnoOf(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return ETIMEDOUT;
    case CURLE_COULDNT_CONNECT:
      return ECONNREFUSED;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return EHOSTUNREACH;
    case CURLE_OUT_OF_MEMORY:
      return ENOMEM;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
      return EPROTO;
    default:
      return EIO;
  }
}

}  // namespace

platform::HttpResult CurlNetwork::HttpExchange(const platform::HttpRequest& request,
                                               const platform::HttpLimits& limits) {
  GlobalInit();
  if (!platform::IsHttpUrl(request.url)) {
    return platform::Status::Failure(EINVAL, request.url,
                                     "地址不是 http 或 https 地址: " + request.url);
  }
  const bool post = request.post_body.has_value();
  std::string url = request.url;
  for (int hop = 0; hop <= kMaxRedirects; ++hop) {
    std::string location;
    platform::HttpResult result = Transfer(url, request, limits, location);
    // A 404 or 500 is handed back as an answer, not as a failure; so is a 3xx that names no
    // target.
    if (!result || result->status < 300 || result->status > 399 || location.empty()) return result;
    // 307 and 308 keep the method and body; other redirects may turn a POST into a GET, so a POST
    // stops there.
    const bool repeats_post = result->status == 307 || result->status == 308;
    auto from = OriginOf(url);
    auto to = OriginOf(location);
    // Transfer sends the headers, and a POST body, again on each hop, so they must stay with the
    // first scheme, host and port. A move from http to https is refused too.
    if (!from || !to || *from != *to || (post && !repeats_post)) {
      return platform::Status::Failure(EPERM, location, "拒绝跟随重定向到 " + location);
    }
    url = location;
  }
  return platform::Status::Failure(ELOOP, url, "重定向次数过多");
}

platform::HttpResult CurlNetwork::Transfer(const std::string& url,
                                           const platform::HttpRequest& request,
                                           const platform::HttpLimits& limits,
                                           std::string& redirect) const {
  const std::string* post_body = request.post_body ? &*request.post_body : nullptr;
  platform::HttpAnswer answer;
  Easy easy(curl_easy_init(), &curl_easy_cleanup);
  if (!easy) return platform::Status::Failure(ENOMEM, url, "无法创建网络连接");
  curl_slist* list = nullptr;
  for (const std::string& header : request.headers) {
    if (curl_slist* grown = curl_slist_append(list, header.c_str())) list = grown;
  }
  HeaderList header_list(list, &curl_slist_free_all);
  Sink sink{&answer.body, limits.max_reply_bytes};
  char error_text[CURL_ERROR_SIZE] = "";
  CURL* h = easy.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for its time-outs, which would affect the whole process.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.total_timeout_ms);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, header_list.get());
  if (post_body) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so the request must live until Perform returns. The
    // explicit size lets a body holding zero bytes go out whole.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, post_body->data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post_body->size()));
  }
  CURLcode code = Perform(h, limits.idle);
  // Comes before the test of code, because a refused write also makes the transfer fail, with a
  // general write error that would hide the size limit.
  if (sink.overflowed) {
    return platform::Status::Failure(
        EFBIG, url, "服务应答超过 " + std::to_string(limits.max_reply_bytes) + " 字节");
  }
  if (code != CURLE_OK) {
    std::string text = curl_easy_strerror(code);
    if (error_text[0] != '\0') text += " (" + std::string(error_text) + ")";
    return platform::Status::Failure(ErrnoOf(code), url, std::move(text));
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
  char* location = nullptr;
  // curl gives an absolute address here even for a relative Location header. The string belongs to
  // the easy handle, so it is copied before that is freed.
  curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
  if (location) redirect = location;
  return answer;
}

}  // namespace pingfen::network
