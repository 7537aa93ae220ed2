#include "upload/header_handler.h"

#include <gtest/gtest.h>

namespace pingfen::upload {
namespace {

TEST(RequestTimeTest, NumbersWithoutLeadingZerosRunTogether) {
  EXPECT_EQ(MakeRequestTime({2011, 3, 4, 5, 6, 7}), "201134567");
  // Minute 0 still adds one digit: 23, 0 and 59 end the text as "23059".
  EXPECT_EQ(MakeRequestTime({2026, 12, 15, 23, 0, 59}), "2026121523059");
  EXPECT_EQ(RequestKey("KR", "201134567"), "KR201134567");
}

TEST(HeaderHandlerTest, WritesTheElementsInOrderWithTwoBlanksBeforeXmlns) {
  const HeaderHandler header("http://tempuri.org/",
                             {.key = "K1", .password = "P1", .request_time = "201134567"});
  EXPECT_TRUE(header.WillWriteHeaders());
  EXPECT_FALSE(header.ReadsReplyHeaders());
  EXPECT_EQ(header.WriteHeaders(),
            "<WsHeader  xmlns=\"http://tempuri.org/\"><Key>K1</Key><Password>P1</Password>"
            "<Time>201134567</Time></WsHeader>");
}

TEST(HeaderHandlerTest, EmptyValuesOmitTheirElements) {
  const HeaderHandler header("urn:x", {.key = "K1", .request_time = "1"});
  EXPECT_EQ(header.WriteHeaders(),
            "<WsHeader  xmlns=\"urn:x\"><Key>K1</Key><Time>1</Time></WsHeader>");
  EXPECT_EQ(HeaderHandler("urn:x", {}).WriteHeaders(), "<WsHeader  xmlns=\"urn:x\"></WsHeader>");
}

TEST(HeaderHandlerTest, ValuesAreEscapedSoTheyCannotAddElements) {
  const HeaderHandler header("urn:\"x\"", {.key = "1</Key><Password>forged</Password><Key>"});
  EXPECT_EQ(header.WriteHeaders(),
            "<WsHeader  xmlns=\"urn:&quot;x&quot;\"><Key>1&lt;/Key&gt;&lt;Password&gt;forged"
            "&lt;/Password&gt;&lt;Key&gt;</Key></WsHeader>");
}

}  // namespace
}  // namespace pingfen::upload
