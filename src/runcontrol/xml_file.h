// Loading the module's small XML settings files with pugixml.
#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace pingfen::runcontrol {

// Parses `bytes` into `document`. A document that declares a legacy code
// page (encoding="gb2312", "GBK", "GB18030", ...) is converted to UTF-8
// first; UTF-8 and UTF-16 documents load as they are. False when the text
// is not well-formed XML.
bool LoadXml(std::string_view bytes, pugi::xml_document& document);

// Text of the node `xpath` selects relative to the document, the way the
// system's XML reader gives it: the text of every descendant joined, blanks
// and line breaks around it removed. nullopt when nothing is selected or
// the expression is not valid.
std::optional<std::string> SelectText(const pugi::xml_document& document, const std::string& xpath);

}  // namespace pingfen::runcontrol
