// Zip packages made in memory for the reader tests: the hostile ones (bombs,
// entry floods, XML with declarations) that no office suite writes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pingfen::office::testing {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The bytes of a zip holding the entries (deflated), in order.
std::string ZipBytes(const Entries& entries);

// The bytes of a file in tests/office.
std::string FixtureBytes(const std::string& name);

// A part of an OOXML package related to the main part: the relationship
// type's last word ("styles", "theme", "worksheet", ...), the part's name in
// the package and its XML.
struct Part {
  std::string relationship;
  std::string name;
  std::string xml;
};

// An OOXML package: the main part, the parts related to it (ids rId1, rId2,
// ... in order) and any further entries as they are (their own .rels among
// them).
std::string Ooxml(const std::string& main_name, const std::string& main_xml,
                  const std::vector<Part>& related, const Entries& others = {});

// The relationships part of `part` ("_rels/<name>.rels" beside it) relating
// the targets (relative to `part`'s folder) by type, ids rId1, rId2, ...
std::pair<std::string, std::string> Relationships(
    const std::string& part, const std::vector<std::pair<std::string, std::string>>& targets);

// A minimal Word document whose body XML is `document_xml`.
std::string DocxWithDocument(const std::string& document_xml);

// A minimal ODF text document: `body` inside office:text, `styles` inside
// the content's office:automatic-styles.
std::string Odt(const std::string& body, const std::string& styles = "");
// The same for a spreadsheet (`body` inside office:spreadsheet), with
// further entries (embedded charts) after content.xml.
std::string Ods(const std::string& body, const std::string& styles = "",
                const Entries& others = {});

// The namespace declarations of ODF's office, text, table, draw, style, fo,
// svg, xlink, chart and presentation prefixes (for hand-written parts).
extern const char* const kOdfNamespaces;

}  // namespace pingfen::office::testing
