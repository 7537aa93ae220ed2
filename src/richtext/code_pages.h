// The code pages an RTF document names, as iconv names them.
#pragma once

#include <string>

namespace pingfen::richtext {

// iconv name of a Windows code page number (\ansicpgN): 936 reads as
// GB18030 (a superset of GBK), 65001 as UTF-8, others as "CPn". Empty for a
// number that names no code page.
std::string CodePageName(int code_page);

// Code page of a font's character set (\fcharsetN); 0 when the set means
// "the document's code page" (ANSI, default) or is unknown.
int CharsetCodePage(int charset);

}  // namespace pingfen::richtext
