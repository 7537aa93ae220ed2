// Text decorations and the two fixed line spacings, alike in a Word
// document and an ODF text written as the suites write them: each check
// passing, failing with its note, and on a text that is not there.
#include <gtest/gtest.h>

#include "office/testing/decorated.h"
#include "office/testing/suite_cases.h"

namespace pingfen::office {
namespace {

using testing::Case;

// Each row pairs a check with the note it must give, "" meaning that it passes. “2” passes both as
// superscript and as subscript, so one matching occurrence is enough, and "not text 2 superscript"
// fails for the same reason. A highlight without a colour accepts any colour, and a bare "20pt" is
// met by an exact spacing of 20pt but "at-least 20pt" is not. The array behind the
// initializer_list lives as long as this namespace-scope object, so the test can still read it.
const std::initializer_list<Case> kCases = {
    {"text 双下划线 underline-style double", ""},
    {"text 双下划线 underline-style 双线", ""},
    {"text 双下划线 underline", ""},
    {"text 双下划线 underline-style wavy", "“双下划线”的下划线不是波浪线"},
    {"text 删除 underline-style single", "“删除”的下划线不是单线"},
    {"text 不存在 underline-style double", "文档中没有文字“不存在”"},
    {"text 删除 strikethrough", ""},
    {"text 删除 strikethrough no", "“删除”不应加删除线"},
    {"text 双下划线 strikethrough", "“双下划线”没有加删除线"},
    {"text 双下划线 strikethrough no", ""},
    {"text 不存在 strikethrough", "文档中没有文字“不存在”"},
    {"text 2 superscript", ""},
    {"text 2 subscript", ""},
    {"text m2 superscript", "“m2”没有设置为上标"},
    {"text O subscript", "“O”没有设置为下标"},
    {"text 面积 superscript no", ""},
    {"text 不存在 subscript", "文档中没有文字“不存在”"},
    {"text 重点 highlight", ""},
    {"text 重点 highlight FFFF00", ""},
    {"text 重点 highlight 00FF00", "“重点”的突出显示颜色不是00FF00"},
    {"text 底纹 highlight FFC000", ""},
    {"text 面积 highlight", "“面积”没有设置突出显示"},
    {"text 不存在 highlight", "文档中没有文字“不存在”"},
    {"paragraph 1 line-spacing at-least 18pt", ""},
    {"paragraph 1 line-spacing 最小值 18pt", ""},
    {"paragraph 1 line-spacing exactly 18pt", "第1段的行距不是固定值18磅"},
    {"paragraph 2 line-spacing exactly 20pt", ""},
    {"paragraph 2 line-spacing 固定值 20pt", ""},
    {"paragraph 2 line-spacing 20pt", ""},
    {"paragraph 2 line-spacing at-least 20pt", "第2段的行距不是最小值20磅"},
    {"paragraph 3 line-spacing exactly 20pt", "第3段的行距不是固定值20磅"},
    {"paragraph 9 line-spacing exactly 20pt", "文档中没有第9段"},
    {"not text 删除 strikethrough", "“删除”不应加删除线"},
    {"not text 双下划线 underline-style double", "“双下划线”的下划线不应是双线"},
    {"not text 2 superscript", "“2”不应设置为上标"},
    {"not text 重点 highlight", "“重点”不应设置突出显示"},
    {"not paragraph 1 line-spacing at-least 18pt", "第1段的行距不应是最小值18磅"},
};

// One table serves both formats, so a verdict or note that depends on the format fails here. A row
// added for one format must hold for the other too, which means both sample documents need the
// same text and decorations.
TEST(DecorationTest, WordAndOdfAlike) {
  testing::ExpectVerdicts("a.docx", testing::DecoratedDocx(true), kCases);
  testing::ExpectVerdicts("a.odt", testing::DecoratedOdt(true), kCases);
}

}  // namespace
}  // namespace pingfen::office
