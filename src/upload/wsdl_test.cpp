#include "upload/wsdl.h"

#include <gtest/gtest.h>

#include "upload/soap_envelope.h"

namespace pingfen::upload {
namespace {

// The shape .NET services publish: inline complex types, a SOAP 1.2 port
// listed first, element names qualified by the schema.
constexpr const char* kAsmxWsdl = R"(<?xml version="1.0" encoding="utf-8"?>
<wsdl:definitions xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"
    xmlns:soap12="http://schemas.xmlsoap.org/wsdl/soap12/" xmlns:s="http://www.w3.org/2001/XMLSchema"
    xmlns:tns="http://exam.example/" xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/"
    targetNamespace="http://exam.example/">
  <wsdl:types>
    <s:schema elementFormDefault="qualified" targetNamespace="http://exam.example/">
      <s:element name="UploadTestScore"><s:complexType><s:sequence>
        <s:element minOccurs="0" maxOccurs="1" name="strScore" type="s:string"/>
        <s:element minOccurs="1" maxOccurs="1" name="intSubject" type="s:short"/>
        <s:element minOccurs="1" maxOccurs="1" name="intKind" type="s:short"/>
        <s:element minOccurs="0" maxOccurs="1" name="strID" form="unqualified" type="s:string"/>
      </s:sequence></s:complexType></s:element>
      <s:element name="Ping"/>
    </s:schema>
  </wsdl:types>
  <wsdl:message name="UploadTestScoreSoapIn"><wsdl:part name="parameters" element="tns:UploadTestScore"/></wsdl:message>
  <wsdl:message name="PingSoapIn"><wsdl:part name="parameters" element="tns:Ping"/></wsdl:message>
  <wsdl:message name="BrokenSoapIn"><wsdl:part name="parameters" element="tns:Missing"/></wsdl:message>
  <wsdl:portType name="ScoreSoap">
    <wsdl:operation name="UploadTestScore"><wsdl:input message="tns:UploadTestScoreSoapIn"/></wsdl:operation>
    <wsdl:operation name="Ping"><wsdl:input message="tns:PingSoapIn"/></wsdl:operation>
    <wsdl:operation name="Broken"><wsdl:input message="tns:BrokenSoapIn"/></wsdl:operation>
  </wsdl:portType>
  <wsdl:binding name="ScoreSoap12" type="tns:ScoreSoap">
    <soap12:binding transport="http://schemas.xmlsoap.org/soap/http"/>
  </wsdl:binding>
  <wsdl:binding name="ScoreSoap" type="tns:ScoreSoap">
    <soap:binding transport="http://schemas.xmlsoap.org/soap/http"/>
    <wsdl:operation name="UploadTestScore"><soap:operation soapAction="http://exam.example/UploadTestScore" style="document"/></wsdl:operation>
    <wsdl:operation name="Ping"><soap:operation soapAction="" style="document"/></wsdl:operation>
    <wsdl:operation name="Broken"><soap:operation soapAction="" style="document"/></wsdl:operation>
  </wsdl:binding>
  <wsdl:service name="Score">
    <wsdl:port name="ScoreSoap12" binding="tns:ScoreSoap12"><soap12:address location="http://host/v12.asmx"/></wsdl:port>
    <wsdl:port name="ScoreSoap" binding="tns:ScoreSoap"><soap:address location="http://host/score.asmx"/></wsdl:port>
  </wsdl:service>
</wsdl:definitions>)";

TEST(WsdlTest, ReadsEndpointActionAndParametersInOrder) {
  auto description = ParseWsdl(kAsmxWsdl);
  ASSERT_TRUE(description) << description.status().ToString();
  EXPECT_EQ(description->endpoint, "http://host/score.asmx");
  const WsdlOperation* upload = description->Find("UploadTestScore");
  ASSERT_NE(upload, nullptr);
  EXPECT_EQ(upload->soap_action, "http://exam.example/UploadTestScore");
  EXPECT_EQ(upload->wrapper, (QName{"http://exam.example/", "UploadTestScore"}));
  ASSERT_EQ(upload->parameters.size(), 4u);
  EXPECT_EQ(upload->parameters[0].name, "strScore");
  EXPECT_EQ(upload->parameters[0].ns, "http://exam.example/");
  EXPECT_EQ(upload->parameters[3].name, "strID");
  EXPECT_EQ(upload->parameters[3].ns, "");  // form="unqualified"
  ASSERT_NE(description->Find("Ping"), nullptr);
  EXPECT_TRUE(description->Find("Ping")->parameters.empty());
  // An operation whose request element is not defined is named as unusable.
  EXPECT_EQ(description->Find("Broken"), nullptr);
  EXPECT_EQ(description->unusable.count("Broken"), 1u);
}

TEST(WsdlTest, RequestPutsArgumentsIntoTheParametersInOrder) {
  auto description = ParseWsdl(kAsmxWsdl);
  ASSERT_TRUE(description) << description.status().ToString();
  std::string request = BuildRequest(*description->Find("UploadTestScore"),
                                     {"S&1", "3", "1", "<id>"}, "<WsHeader  xmlns=\"h\"/>");
  EXPECT_NE(request.find("<soap:Header><WsHeader  xmlns=\"h\"/></soap:Header>"), std::string::npos);
  EXPECT_NE(request.find("<UploadTestScore xmlns=\"http://exam.example/\"><strScore>S&amp;1"
                         "</strScore><intSubject>3</intSubject><intKind>1</intKind>"
                         "<strID xmlns=\"\">&lt;id&gt;</strID></UploadTestScore>"),
            std::string::npos)
      << request;
  EXPECT_EQ(BuildRequest(*description->Find("Ping"), {}, "").find("soap:Header"),
            std::string::npos);
}

TEST(WsdlTest, RejectsWhatIsNotAUsableDescription) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not XML", "<html><body>502 Bad Gateway"},
      {"other XML", "<root/>"},
      {"no SOAP 1.1 port",
       R"(<definitions xmlns="http://schemas.xmlsoap.org/wsdl/" targetNamespace="urn:x"/>)"},
  };
  for (const Case& c : cases) {
    const auto description = ParseWsdl(c.text);
    EXPECT_FALSE(description) << c.what;
    EXPECT_FALSE(description.status().message().empty()) << c.what;
  }
}

TEST(SoapReplyTest, ReadsTheResultOrSaysWhyThereIsNone) {
  const std::string ns = "xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"";
  struct Case {
    const char* what;
    std::string xml;
    bool ok;
    std::string value_or_error_part;
  };
  const Case cases[] = {
      {"result",
       "<e:Envelope " + ns +
           "><e:Body><R xmlns='u'><Result>Finish2</Result></R>"
           "</e:Body></e:Envelope>",
       true, "Finish2"},
      {"empty result", "<e:Envelope " + ns + "><e:Body><R/></e:Body></e:Envelope>", true, ""},
      {"fault",
       "<e:Envelope " + ns +
           "><e:Body><e:Fault><faultcode>e:Server</faultcode>"
           "<faultstring>boom</faultstring></e:Fault></e:Body></e:Envelope>",
       false, "SOAP Fault e:Server: boom"},
      {"empty body", "<e:Envelope " + ns + "><e:Body/></e:Envelope>", false, "正文为空"},
      {"not SOAP", "<Envelope><Body/></Envelope>", false, "不是 SOAP"},
      {"not XML", "Finish0", false, "不是 XML"},
  };
  for (const Case& c : cases) {
    SoapReply reply = ParseResponse(c.xml);
    EXPECT_EQ(reply.ok(), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(*reply, c.value_or_error_part) << c.what;
    } else {
      EXPECT_NE(reply.status().message().find(c.value_or_error_part), std::string::npos)
          << c.what << ": " << reply.status().message();
    }
  }
}

}  // namespace
}  // namespace pingfen::upload
