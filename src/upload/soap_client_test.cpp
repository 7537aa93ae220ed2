/*
 * Runs SoapClient through its two steps, Init to read a WSDL and Call to post an envelope, then
 * checks the SoapReply and the requests that arrived. Most tests speak real HTTP over one shared
 * CurlNetwork to stubs on the loopback address, while one swaps the network for a scripted
 * FakePlatform. A handler given to SoapStub answers the posted call and not the WSDL fetch, so
 * Init can succeed before a bad reply is tried. HttpStub hands its handler every path, which lets
 * Init itself be tested against bad answers. Clients take their limits from ShortLimits, so a
 * silent server costs about a second.
 */
#include "upload/soap_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "network/curl_network.h"
#include "platform/testing/fake_platform.h"
#include "upload/header_handler.h"
#include "upload/testing/soap_stub.h"

namespace pingfen::upload {
namespace {

using testing::HttpReply;
using testing::HttpStub;
using testing::SoapStub;
using testing::StubEnvelope;
using testing::StubRequest;
using testing::StubResponse;
using testing::StubResult;
using testing::StubWsdl;

// Requests to 127.0.0.1 never go through a proxy of the environment.
const bool kNoProxy = ::setenv("no_proxy", "127.0.0.1,localhost", 1) == 0;

// The network object is built on first use, inside a test body and so after kNoProxy has changed
// the environment. It then serves the later tests of the process too.
network::CurlNetwork& Curl() {
  static network::CurlNetwork curl;
  return curl;
}

// The reply limit is 65,536 bytes, so the bodies of 10 << 20 = 10,485,760 bytes used below are far
// beyond it. A test that needs a larger reply or a slower server must raise these values on its
// own copy.
platform::HttpLimits ShortLimits() {
  platform::HttpLimits limits;
  limits.connect_timeout_ms = 1000;
  limits.total_timeout_ms = 1000;
  limits.max_reply_bytes = 64 * 1024;
  return limits;
}

TEST(SoapClientTest, SendsTheHeaderActionAndArgumentsAndReadsTheResult) {
  SoapStub service([](const StubRequest&) { return StubResult("Checked"); });
  SoapClient client(Curl(), ShortLimits());
  const HeaderHandler header("urn:h", {.key = "K"});
  client.SetHeaderHandler(&header);
  ASSERT_TRUE(client.Init(service.WsdlUrl()));
  // The ampersand is there to show escaping: pasted in raw, it would make the envelope ill-formed
  // XML.
  SoapReply reply = client.Call("CheckCurrentCampaign", {"C&1"});
  EXPECT_TRUE(reply.ok()) << reply.status().ToString();
  EXPECT_EQ(ReplyText(reply), "Checked");
  auto requests = service.Requests();
  // This must be an ASSERT because the checks below index requests[1]. Entry 0 is the WSDL fetch
  // from Init and entry 1 the posted call.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].path, "/soap");
  EXPECT_NE(requests[1].headers.find("SOAPAction: \"urn:score/Check\""), std::string::npos);
  // The header text goes into the envelope unchanged, so the match is exact down to the two spaces
  // after WsHeader.
  EXPECT_NE(requests[1].body.find("<WsHeader  xmlns=\"urn:h\"><Key>K</Key></WsHeader>"),
            std::string::npos);
  EXPECT_NE(requests[1].body.find("<campaignId>C&amp;1</campaignId>"), std::string::npos);
}

// Call is also tried after the failed Init: a client that is not ready must return an error text,
// not crash or report success.
TEST(SoapClientTest, ADescriptionThatCannotBeReadFailsTheInitialisation) {
  HttpStub stub([](const StubRequest& request) {
    if (request.path == "/missing") return HttpReply(404, "not found", "text/plain");
    if (request.path == "/html") return HttpReply(200, "<html><body>hello", "text/html");
    if (request.path == "/huge") return HttpReply(200, std::string(10 << 20, 'x'));
    return StubResponse{"", true};  // /hang: accepts and never answers
  });
  // A port that nobody listens on: bind, note the port, close.
  std::string closed_port_url;
  {
    HttpStub gone([](const StubRequest&) { return HttpReply(200, ""); });
    closed_port_url = gone.Url("/wsdl");
  }
  // The cases cover an HTTP error, markup that is not well-formed, a reply over the size limit, a
  // silent server, a refused connection, a missing local file and an empty location.
  const std::string cases[] = {stub.Url("/missing"),
                               stub.Url("/html"),
                               stub.Url("/huge"),
                               stub.Url("/hang"),
                               closed_port_url,
                               "/no/such/file.wsdl",
                               ""};
  for (const std::string& location : cases) {
    // A new client for each location keeps one case's state from deciding the next one's Ready().
    SoapClient client(Curl(), ShortLimits());
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.Init(location)) << location;
    EXPECT_FALSE(client.Ready()) << location;
    // Bounded by the time-outs (1 s), with room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << location;
    SoapReply reply = client.Call("CheckCurrentCampaign", {"C1"});
    EXPECT_FALSE(reply.ok());
    EXPECT_NE(ReplyText(reply).find("Exception"), std::string::npos);
  }
}

TEST(SoapClientTest, EveryBadReplyBecomesAnExceptionText) {
  struct Case {
    const char* what;
    StubResponse response;
  };
  // The 503 and 10 MB cases carry well-formed envelopes with a result, so only the status check
  // and the size limit can turn them down. The others fail on their content or on the time-out.
  const Case cases[] = {
      {"not SOAP", HttpReply(200, "Finish2", "text/plain")},
      {"fault", HttpReply(500, StubEnvelope("<s:Fault><faultcode>s:Server</faultcode>"
                                            "<faultstring>database down</faultstring></s:Fault>"))},
      {"empty body", HttpReply(200, StubEnvelope(""))},
      {"empty reply", HttpReply(200, "")},
      {"server error with a result",
       HttpReply(503, StubEnvelope("<R><Result>Finish2</Result></R>"))},
      {"10 MB reply",
       HttpReply(200, StubEnvelope("<R><Result>" + std::string(10 << 20, 'x') + "</Result></R>"))},
      {"never answers", StubResponse{"", true}},
  };
  for (const Case& c : cases) {
    // Capturing c by reference is fine here, since the array element outlives the stub, which is
    // destroyed at the end of each pass.
    SoapStub service([&c](const StubRequest&) { return c.response; });
    SoapClient client(Curl(), ShortLimits());
    ASSERT_TRUE(client.Init(service.WsdlUrl())) << c.what;
    auto start = std::chrono::steady_clock::now();
    SoapReply reply = client.Call("CheckCurrentCampaign", {"C1"});
    EXPECT_FALSE(reply.ok()) << c.what;
    std::string text = ReplyText(reply);
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("Exception: ", 0), 0u) << c.what << ": " << text;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.what;
  }
}

TEST(SoapClientTest, AFaultShowsItsText) {
  SoapStub service([](const StubRequest&) {
    return HttpReply(500, StubEnvelope("<s:Fault><faultcode>s:Server</faultcode>"
                                       "<faultstring>database down</faultstring></s:Fault>"));
  });
  SoapClient client(Curl(), ShortLimits());
  ASSERT_TRUE(client.Init(service.WsdlUrl()));
  // The fault arrives with HTTP 500, yet its own text must win over a bare status message.
  // ParseResponse joins "s:Server" and "database down" after "SOAP Fault ", and ReplyText puts
  // "Exception: " in front.
  EXPECT_EQ(ReplyText(client.Call("CheckCurrentCampaign", {"C1"})),
            "Exception: SOAP Fault s:Server: database down");
}

TEST(SoapClientTest, AnUnknownOperationIsNotSent) {
  SoapStub service([](const StubRequest&) { return HttpReply(200, StubEnvelope("<R/>")); });
  SoapClient client(Curl(), ShortLimits());
  ASSERT_TRUE(client.Init(service.WsdlUrl()));
  SoapReply reply = client.Call("DeleteAllScores", {"1"});
  EXPECT_FALSE(reply.ok());
  // The message has to name the operation, so that a misspelt call can be recognised from the
  // error alone.
  EXPECT_NE(reply.status().message().find("DeleteAllScores"), std::string::npos);
  EXPECT_EQ(service.Requests().size(), 1u);  // the WSDL only
}

TEST(SoapClientTest, RedirectsAreFollowedOnlyWithinTheSameOrigin) {
  // This target serves a usable WSDL, so a client that wrongly followed the redirect would succeed
  // in Init and be caught.
  HttpStub other(
      [](const StubRequest&) { return HttpReply(200, StubWsdl("http://127.0.0.1:1/")); });
  std::string other_url = "http://localhost:" + other.Url().substr(other.Url().rfind(':') + 1);
  HttpStub stub([&](const StubRequest& request) {
    if (request.path == "/moved") return HttpReply(301, "", "text/plain", "Location: /wsdl\r\n");
    if (request.path == "/away")
      return HttpReply(302, "", "text/plain", "Location: " + other_url + "wsdl\r\n");
    return HttpReply(200, StubWsdl("http://127.0.0.1:1/"));
  });
  SoapClient client(Curl(), ShortLimits());
  EXPECT_TRUE(client.Init(stub.Url("/moved")));
  EXPECT_FALSE(client.Init(stub.Url("/away")));
  // A failed Init alone would not show whether the other server was contacted first; the empty
  // request list does.
  EXPECT_TRUE(other.Requests().empty());
}

// Over the platform's network role: what the client sends, and how a reply
// that is not a SOAP answer becomes an error, without any server.
TEST(SoapClientTest, ExchangesGoThroughThePlatformsNetwork) {
  platform::testing::FakePlatform platform;
  // Both cases have the same body and differ only in status, which shows that a result inside a
  // 503 is not accepted.
  const struct {
    long status;
    std::string body;
    bool ok;
    std::string text;
  } cases[] = {
      {200, StubEnvelope("<R xmlns='urn:score'><Result>Checked</Result></R>"), true, "Checked"},
      {503, StubEnvelope("<R xmlns='urn:score'><Result>Checked</Result></R>"), false,
       "Exception: HTTP 503"},
  };
  for (const auto& c : cases) {
    platform.SetHttpScript([&](const platform::HttpRequest& request) {
      // A request without a body is the WSDL fetch and one with a body is the call, so one script
      // serves both steps.
      if (!request.post_body) return platform::HttpAnswer{200, StubWsdl("http://svc/soap")};
      return platform::HttpAnswer{c.status, c.body};
    });
    SoapClient client(platform, ShortLimits());
    ASSERT_TRUE(client.Init("http://svc/wsdl"));
    const SoapReply reply = client.Call("CheckCurrentCampaign", {"C1"});
    EXPECT_EQ(reply.ok(), c.ok) << c.status;
    EXPECT_EQ(ReplyText(reply), c.text);
  }
  // The last recorded request is the post of the 503 case. Its URL must be the endpoint named in
  // the WSDL, not the address the WSDL came from.
  const platform::HttpRequest& call = platform.HttpRequests().back();
  EXPECT_EQ(call.url, "http://svc/soap");
  ASSERT_TRUE(call.post_body.has_value());
  EXPECT_NE(call.post_body->find("<campaignId>C1</campaignId>"), std::string::npos);
  EXPECT_NE(std::find(call.headers.begin(), call.headers.end(), "SOAPAction: \"urn:score/Check\""),
            call.headers.end());
}

TEST(SoapClientTest, AnEndpointThatIsNotHttpIsRefused) {
  HttpStub stub([](const StubRequest&) { return HttpReply(200, StubWsdl("file:///etc/passwd")); });
  SoapClient client(Curl(), ShortLimits());
  // Init succeeds because the description itself is readable; the endpoint's scheme is turned down
  // only when Call would use it.
  ASSERT_TRUE(client.Init(stub.Url("/wsdl")));
  SoapReply reply = client.Call("CheckCurrentCampaign", {"C1"});
  EXPECT_FALSE(reply.ok());
}

}  // namespace
}  // namespace pingfen::upload

namespace pingfen::upload {
namespace {

TEST(SoapClientTest, TheWindowMayRepaintWhileTheServiceIsAwaited) {
  testing::SoapStub silent([](const testing::StubRequest&) {
    return testing::StubResponse{"", true};
  });
  platform::HttpLimits limits = ShortLimits();
  int idle_calls = 0;
  limits.idle = [&idle_calls] { ++idle_calls; };
  SoapClient client(Curl(), limits);
  ASSERT_TRUE(client.Init(silent.WsdlUrl()));
  EXPECT_FALSE(client.Call("CheckCurrentCampaign", {"C1"}).ok());
  // One second at 50 ms gives about 20 calls, so the bound of 5 leaves room for a slow machine.
  EXPECT_GT(idle_calls, 5);  // a 1 s wait, offered every 50 ms
}

}  // namespace
}  // namespace pingfen::upload
