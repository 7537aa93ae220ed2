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

// A minimal Word document whose body XML is `document_xml`.
std::string DocxWithDocument(const std::string& document_xml);

}  // namespace pingfen::office::testing
