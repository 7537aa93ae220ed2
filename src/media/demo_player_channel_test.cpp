/*
 * Sends requests through EncodePlayerRequest and PlayerRequestReader together, then feeds the
 * reader handwritten bytes that it must refuse. The round trip uses values full of the format's
 * own characters, so a reader that searched for separators inside a value would fail. Each case
 * uses a new reader because a refusal or a completed request leaves its mark on the old one.
 */
#include "media/demo_player_channel.h"

#include <gtest/gtest.h>

namespace pingfen::media {
namespace {

DemoPlayerRequest OddRequest() {
  DemoPlayerRequest request;
  request.movie = "/opt/pingfen/../MediaFile/1A/Word/17 copy\n.Swf";
  // The title holds the text of an end field and a zero byte. The zero is added as a char, because
  // inside the literal it would end the string early.
  request.title_rtf = std::string("{\\rtf1 第1题\r\n在%user%中 play 0\n}") + '\0' + "tail";
  request.examinee_folder = "/home/考生/exam/";
  request.max_bytes = 1234567;
  request.code_page = "CP1252";
  return request;
}

void ExpectSame(const DemoPlayerRequest& got, const DemoPlayerRequest& want) {
  EXPECT_EQ(got.movie, want.movie);
  EXPECT_EQ(got.title_rtf, want.title_rtf);
  EXPECT_EQ(got.examinee_folder, want.examinee_folder);
  EXPECT_EQ(got.max_bytes, want.max_bytes);
  EXPECT_EQ(got.code_page, want.code_page);
}

TEST(PlayerRequestTest, AnyBytesComeThroughWholeOrInPieces) {
  const DemoPlayerRequest request = OddRequest();
  const std::string bytes = EncodePlayerRequest(request);

  PlayerRequestReader whole;
  EXPECT_EQ(whole.Add(bytes), PlayerRequestReader::State::kComplete);
  ExpectSame(whole.request(), request);

  // One byte at a time, as a slow channel may bring it.
  PlayerRequestReader pieces;
  // Stops before the last byte: every shorter prefix must stay incomplete, and only the newline of
  // "play 0\n" finishes the request. ASSERT ends the test at the first wrong prefix.
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    ASSERT_EQ(pieces.Add(bytes.substr(i, 1)), PlayerRequestReader::State::kIncomplete) << i;
  EXPECT_EQ(pieces.Add(bytes.substr(bytes.size() - 1)), PlayerRequestReader::State::kComplete);
  ExpectSame(pieces.request(), request);
}

// The title still travels, as a field of 0 bytes, while max-bytes and code-page are left out
// altogether.
TEST(PlayerRequestTest, WithoutOptionalFieldsTheDefaultsStay) {
  DemoPlayerRequest request;
  request.movie = "/m/1.Swf";
  PlayerRequestReader reader;
  EXPECT_EQ(reader.Add(EncodePlayerRequest(request)), PlayerRequestReader::State::kComplete);
  EXPECT_EQ(reader.request().max_bytes, 0u);
  EXPECT_EQ(reader.request().code_page, "");
  EXPECT_EQ(reader.request().title_rtf, "");
}

TEST(PlayerRequestTest, WhatIsNoRequestIsRefused) {
  const std::string movie = "movie 8\n/m/1.Swf";
  // Most rows break one rule in an otherwise usable request. "1e6" begins with a valid digit and
  // fails only because parsing must reach the end of the value; the oversized title is refused
  // from its header alone, with no value sent.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"unknown field", movie + "program 7\n/bin/sh" + "play 0\n"},
      {"length not a number", "movie x\n/m/1.Swf" + std::string("play 0\n")},
      {"length with a sign", "movie -8\n/m/1.Swf" + std::string("play 0\n")},
      {"no length", "movie\n"},
      {"length beyond the limit", "title 99999999999\n"},
      {"max-bytes not a number", movie + "max-bytes 3\n1e6" + "play 0\n"},
      {"end with a value", movie + "play 1\nx"},
      {"no movie", "title 1\nxplay 0\n"},
      {"bytes after the end", movie + "play 0\nmovie 1\nx"},
  };
  for (const auto& c : cases) {
    PlayerRequestReader reader;
    EXPECT_EQ(reader.Add(c.bytes), PlayerRequestReader::State::kMalformed) << c.name;
    EXPECT_FALSE(reader.problem().empty()) << c.name;
  }
}

TEST(PlayerRequestTest, ARequestLargerThanTheLimitIsRefusedWithoutWaitingForItsEnd) {
  PlayerRequestReader reader;
  const std::string chunk(1 << 20, 'a');
  // The announced length equals the limit, so the header passes. It is 14 bytes long, so the
  // eighth chunk brings the total to 14 over the limit and is refused; the loop allows one chunk
  // to spare.
  PlayerRequestReader::State state = reader.Add("title " + std::to_string(8 << 20) + "\n");
  for (int i = 0; i < 9 && state == PlayerRequestReader::State::kIncomplete; ++i)
    state = reader.Add(chunk);
  EXPECT_EQ(state, PlayerRequestReader::State::kMalformed);
  // Once refused, nothing makes it a request.
  EXPECT_EQ(reader.Add("play 0\n"), PlayerRequestReader::State::kMalformed);
}

}  // namespace
}  // namespace pingfen::media
