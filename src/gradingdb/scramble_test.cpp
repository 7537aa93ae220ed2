#include "gradingdb/scramble.h"

#include <gtest/gtest.h>

#include "runtime/settings.h"
#include "textnum/textnum.h"

namespace pingfen::gradingdb {
namespace {

// Texts with ASCII, Chinese (GB18030 double-byte), characters outside the
// two-byte range, control characters and the private-use escape range.
const char* const kTexts[] = {
    "",
    "ABC abc 123",
    "计算机应用基础：选择题（A）",
    "Windows 操作\r\n第二行\t制表",
    "表格\x7f\x01",
    "😀 emoji and 𠀀",
    "\xf3\xb0\x80\x81 escape-range U+F0001",
    "\xf3\xb0\x81\x81 escape-range U+F0041 ('A')",
    "bad utf-8 \xff\xfe end",
};

TEST(ScrambleTest, TwiceRestoresEveryTextForEveryKey) {
  for (int key = 0; key < 256; ++key) {
    Scrambler scramble("GB18030", static_cast<unsigned char>(key));
    for (const char* text : kTexts) {
      std::string once = scramble(text);
      ASSERT_EQ(scramble(once), text) << "key " << key << " text " << text;
    }
  }
}

TEST(ScrambleTest, ChangesTheLowByteOfEachCode) {
  Scrambler scramble("GB18030", 0x0F);
  EXPECT_EQ(scramble("ABC"), "NML");  // 0x41 ^ 0x0F = 0x4E ...
  std::string chinese = "计算机";
  std::string once = scramble(chinese);
  EXPECT_NE(once, chinese);
  EXPECT_EQ(textnum::Utf8Length(once), 3u);
  // Lead bytes stay; only trail bytes change.
  auto before = textnum::Utf8ToAnsi(chinese, "GB18030");
  auto after = textnum::Utf8ToAnsi(once, "GB18030");
  ASSERT_TRUE(before && after);
  ASSERT_EQ(before->size(), after->size());
  for (std::size_t i = 0; i < before->size(); i += 2) {
    EXPECT_EQ((*before)[i], (*after)[i]);
    EXPECT_EQ(static_cast<unsigned char>((*before)[i + 1]) ^ 0x0F,
              static_cast<unsigned char>((*after)[i + 1]));
  }
}

TEST(ScrambleTest, KeepsTheCharacterWhoseCodeIsTheKey) {
  Scrambler scramble("GB18030", 'K');
  EXPECT_EQ(scramble("K"), "K");
  EXPECT_EQ(scramble("KAK"), "K\nK");  // 'A' ^ 'K' = 0x0A
}

TEST(ScrambleTest, CodeWithoutACharacterGetsAnEscapeThatComesBack) {
  // 0x41 ^ 0xC1 = 0x80: a lone byte that is no character of the code page.
  Scrambler scramble("GB18030", 0xC1);
  std::string once = scramble("A");
  EXPECT_EQ(once, "\xf3\xb0\x82\x80");  // U+F0080
  EXPECT_EQ(scramble(once), "A");
}

TEST(ScrambleTest, SettingsGiveCodePageAndKey) {
  runtime::Settings settings =
      runtime::Settings::FromText("ScrambleKey = 15\nAnsiCodePage = GB18030\n");
  EXPECT_EQ(Scrambler(settings).key(), 15);
  std::string text = "说明文字 text";
  std::string copy = text;
  ScrambleInPlace(copy, settings);
  EXPECT_NE(copy, text);
  EXPECT_EQ(Scramble(copy, settings), text);
}

}  // namespace
}  // namespace pingfen::gradingdb
