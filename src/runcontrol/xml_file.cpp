/*
 * Turns the bytes of an XML file into a pugixml document and reads single values out of it.
 * Loading looks at the encoding named in the declaration and converts the bytes first when pugixml
 * is not left to decode them itself. Selection then works on UTF-8 text and trims what it returns.
 */
#include "runcontrol/xml_file.h"

#include <optional>

#include "textnum/textnum.h"

namespace pingfen::runcontrol {
namespace {

// The encoding named in the XML declaration; "" when none.
std::string DeclaredEncoding(std::string_view bytes) {
  // UTF-16 text, or text with a byte order mark, does not match here and gives "", which leaves
  // the detection to pugixml.
  if (bytes.substr(0, 5) != "<?xml") return "";
  std::string_view declaration = bytes.substr(0, bytes.find("?>"));
  std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return "";
  std::size_t quote = declaration.find_first_of("\"'", at);
  if (quote == std::string_view::npos) return "";
  std::size_t end = declaration.find(declaration[quote], quote + 1);
  if (end == std::string_view::npos) return "";
  return std::string(declaration.substr(quote + 1, end - quote - 1));
}

bool IsUnicodeName(const std::string& encoding) {
  std::string upper = textnum::ToUpperAscii(encoding);
  return upper.empty() || upper.rfind("UTF", 0) == 0 || upper == "US-ASCII" || upper == "ASCII" ||
         upper == "ISO-8859-1" || upper == "LATIN1";
}

// Joins text in document order without separators and skips comments: <a>x<b>y</b>z</a> gives
// "xyz".
void CollectText(const pugi::xml_node& node, std::string& out) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      out += child.value();
    } else if (child.type() == pugi::node_element) {
      CollectText(child, out);
    }
  }
}

std::string TrimWhite(const std::string& text) {
  const char* white = " \t\r\n";
  std::size_t begin = text.find_first_not_of(white);
  if (begin == std::string::npos) return "";
  std::size_t end = text.find_last_not_of(white);
  return text.substr(begin, end - begin + 1);
}

}  // namespace

bool LoadXml(std::string_view bytes, pugi::xml_document& document) {
  std::string encoding = DeclaredEncoding(bytes);
  pugi::xml_parse_result result;
  if (!IsUnicodeName(encoding)) {
    auto utf8 = textnum::AnsiToUtf8(bytes, encoding);
    if (!utf8) return false;
    // The encoding is passed explicitly because the converted text still carries the old name in
    // its declaration.
    result =
        document.load_buffer(utf8->data(), utf8->size(), pugi::parse_default, pugi::encoding_utf8);
  } else {
    result = document.load_buffer(bytes.data(), bytes.size());
  }
  return static_cast<bool>(result) && document.document_element();
}

std::optional<std::string> SelectText(const pugi::xml_document& document,
                                      const std::string& xpath) {
  try {
    pugi::xpath_node selected = document.select_node(xpath.c_str());
    // Attributes come first because node() is null when the expression selected an attribute.
    if (selected.attribute()) return TrimWhite(selected.attribute().value());
    if (!selected.node()) return std::nullopt;
    // A selected element without text gives "", which callers can tell from nullopt for no match.
    std::string text;
    if (selected.node().type() == pugi::node_pcdata || selected.node().type() == pugi::node_cdata)
      text = selected.node().value();
    else
      CollectText(selected.node(), text);
    return TrimWhite(text);
  } catch (const pugi::xpath_exception&) {
    return std::nullopt;
  }
}

}  // namespace pingfen::runcontrol
