// Documents made in a test with the text decorations exams ask for (and
// their plain twins, for the --derive tests), as Word and LibreOffice write
// them.
#pragma once

#include <string>

namespace pingfen::office::testing {

// 面积m²，水H₂O，双下划线，删除，重点，底纹 / 固定行距 / 普通.
std::string DecoratedDocx(bool decorated);
std::string DecoratedOdt(bool decorated);

}  // namespace pingfen::office::testing
