// A scripted SOAP service on HttpStub: serves a WSDL describing
// CheckCurrentCampaign(campaignId) and UploadTestScore(score, subjectNo,
// examKind, idNumber) at any GET, and answers every POST through a callback.
#pragma once

#include <functional>
#include <string>

#include "upload/testing/http_stub.h"

namespace pingfen::upload::testing {

// Builds a document-style description in which ParseWsdl finds both operations usable. The order
// of elements in each sequence becomes the order of the request's arguments, and
// elementFormDefault="qualified" puts the parameters into urn:score. `endpoint` is pasted into an
// attribute unescaped, so it must already be valid there.
inline std::string StubWsdl(const std::string& endpoint) {
  return R"(<definitions xmlns="http://schemas.xmlsoap.org/wsdl/"
      xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:xs="http://www.w3.org/2001/XMLSchema"
      xmlns:tns="urn:score" targetNamespace="urn:score">
    <types><xs:schema targetNamespace="urn:score" elementFormDefault="qualified">
      <xs:element name="CheckCurrentCampaign"><xs:complexType><xs:sequence>
        <xs:element name="campaignId" type="xs:string"/></xs:sequence></xs:complexType></xs:element>
      <xs:element name="UploadTestScore"><xs:complexType><xs:sequence>
        <xs:element name="score" type="xs:string"/><xs:element name="subjectNo" type="xs:short"/>
        <xs:element name="examKind" type="xs:short"/><xs:element name="idNumber" type="xs:string"/>
      </xs:sequence></xs:complexType></xs:element>
    </xs:schema></types>
    <message name="CheckIn"><part name="parameters" element="tns:CheckCurrentCampaign"/></message>
    <message name="UploadIn"><part name="parameters" element="tns:UploadTestScore"/></message>
    <portType name="P">
      <operation name="CheckCurrentCampaign"><input message="tns:CheckIn"/></operation>
      <operation name="UploadTestScore"><input message="tns:UploadIn"/></operation>
    </portType>
    <binding name="B" type="tns:P"><soap:binding style="document" transport="http://schemas.xmlsoap.org/soap/http"/>
      <operation name="CheckCurrentCampaign"><soap:operation soapAction="urn:score/Check"/></operation>
      <operation name="UploadTestScore"><soap:operation soapAction="urn:score/Upload"/></operation>
    </binding>
    <service name="S"><port name="SP" binding="tns:B"><soap:address location=")" +
         endpoint + R"("/></port></service></definitions>)";
}

// `body` is inserted as markup, not escaped, so a test can pass a result element, a fault or
// nothing at all.
inline std::string StubEnvelope(const std::string& body) {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" + body +
         "</s:Body></s:Envelope>";
}

// A reply envelope whose result is `text`.
inline StubResponse StubResult(const std::string& text) {
  // `text` is not escaped either: a result containing & or < must be passed as entities, or the
  // reply is no longer well-formed XML.
  return HttpReply(200, StubEnvelope("<R xmlns='urn:score'><Result>" + text + "</Result></R>"));
}

// Shares HttpStub's threading: the reply callback runs on the server thread. HttpStub cannot be
// copied, so neither can this class, which keeps the `this` captured below valid.
class SoapStub {
 public:
  explicit SoapStub(std::function<StubResponse(const StubRequest&)> reply)
      : stub_([this, reply](const StubRequest& request) {
          // The description needs the port, known only once the stub listens, so it is built per
          // GET. It names /soap while WsdlUrl() gives /wsdl, so the recorded path shows whether a
          // client took the endpoint from the description.
          if (request.method == "GET") return HttpReply(200, StubWsdl(stub_.Url("/soap")));
          return reply(request);
        }) {}

  std::string WsdlUrl() const { return stub_.Url("/wsdl"); }
  // Includes the GETs for the description, so a test that counts uploads has to filter by method.
  std::vector<StubRequest> Requests() const { return stub_.Requests(); }

 private:
  HttpStub stub_;
};

}  // namespace pingfen::upload::testing
