// The orders a spreadsheet sorts texts in: by character code (LibreOffice's
// default root order keeps Chinese characters so), by pinyin (Excel's
// default for Chinese, 字母排序) and by strokes (笔画排序). A sort check
// accepts a column in any of them.
#pragma once

#include <string_view>

namespace pingfen::office {

enum class TextOrder { kCode, kPinyin, kStrokes };
inline constexpr TextOrder kTextOrders[] = {TextOrder::kCode, TextOrder::kPinyin,
                                            TextOrder::kStrokes};

// <0, 0, >0 as `a` sorts before, with or after `b` in `order`. ICU's
// Chinese collations; character code when they cannot be opened.
int CompareTexts(std::string_view a, std::string_view b, TextOrder order);

}  // namespace pingfen::office
