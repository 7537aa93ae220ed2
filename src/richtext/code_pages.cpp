/*
 * Turns the two kinds of numbers an RTF text uses for its encodings into one another and then into
 * a name: a font's character set gives a code page number, and that number gives the iconv name.
 * Charset 134 gives 936, which gives GB18030.
 */
#include "richtext/code_pages.h"

namespace pingfen::richtext {

std::string CodePageName(int code_page) {
  switch (code_page) {
    case 936:
    case 54936:
      return "GB18030";
    case 950:
      return "BIG5-HKSCS";
    case 65001:
      return "UTF-8";
    case 20127:
      return "ASCII";
    case 28591:
      return "ISO-8859-1";
    default:
      break;
  }
  // Zero, negative and over-large numbers give an empty name, which callers must test for. 1252 is
  // in range and has no case above, so it becomes CP1252.
  if (code_page <= 0 || code_page > 65535) return {};
  return "CP" + std::to_string(code_page);
}

int CharsetCodePage(int charset) {
  switch (charset) {
    case 128:
      return 932;  // Shift JIS
    case 129:
      return 949;  // Hangul
    case 134:
      return 936;  // GB2312
    case 136:
      return 950;  // Big5
    case 161:
      return 1253;  // Greek
    case 162:
      return 1254;  // Turkish
    case 163:
      return 1258;  // Vietnamese
    case 177:
      return 1255;  // Hebrew
    case 178:
      return 1256;  // Arabic
    case 186:
      return 1257;  // Baltic
    case 204:
      return 1251;  // Cyrillic
    case 222:
      return 874;  // Thai
    case 238:
      return 1250;  // Eastern Europe
    default:
      return 0;
  }
}

}  // namespace pingfen::richtext
