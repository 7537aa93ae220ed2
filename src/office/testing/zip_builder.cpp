/*
 * Composes office packages as lists of entry names and bytes and writes them as zips in memory
 * through libzip. The OOXML and ODF helpers only gather entries; ZipBytes is where all of them
 * become an archive. XML given by the caller goes in as it stands, with no escaping, so a test can
 * plant whatever markup it needs. Failures to open, add or close are thrown as runtime_error.
 */
#include "office/testing/zip_builder.h"

#include <zip.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pingfen::office::testing {

std::string ZipBytes(const Entries& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (!zip) throw std::runtime_error("zip_open_from_source");
  // zip_close gives up the archive's reference to the target, which would free the buffer just
  // written. The second reference keeps it readable until the zip_source_free below.
  zip_source_keep(target);
  for (const auto& [name, bytes] : entries) {
    // The last argument leaves the bytes with the caller. libzip reads them at zip_close, not
    // here, so `entries` must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      // zip_file_add takes the source over only when it succeeds; after a failure it is still ours
      // to free.
      zip_source_free(source);
      throw std::runtime_error("zip_file_add");
    }
  }
  // The archive is written into the target here, so its size and bytes can be asked for only
  // afterwards.
  if (zip_close(zip) != 0) throw std::runtime_error("zip_close");
  std::string out;
  zip_stat_t stat;
  zip_source_stat(target, &stat);
  out.resize(stat.size);
  zip_source_open(target);
  zip_source_read(target, out.data(), out.size());
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return out;
}

std::string FixtureBytes(const std::string& name) {
  // The fixture folder is fixed when the tests are built. Binary mode keeps line-end bytes of the
  // zip from being translated on Windows.
  std::ifstream in(std::string(PINGFEN_OFFICE_FIXTURES) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + name);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::pair<std::string, std::string> Relationships(
    const std::string& part, const std::vector<std::pair<std::string, std::string>>& targets) {
  // The slash stays with the folder: "word/document.xml" splits into "word/" and "document.xml"
  // and gives "word/_rels/document.xml.rels". An empty part stands for the package itself and
  // gives "_rels/.rels".
  const std::size_t slash = part.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
  std::string xml =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  int id = 0;
  for (const auto& [type, target] : targets) {
    xml += "<Relationship Id=\"rId" + std::to_string(++id) +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type +
           "\" Target=\"" + target + "\"/>";
  }
  return {folder + "_rels/" + name + ".rels", xml + "</Relationships>"};
}

std::string Ooxml(const std::string& main_name, const std::string& main_xml,
                  const std::vector<Part>& related, const Entries& others) {
  const std::size_t slash = main_name.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : main_name.substr(0, slash + 1);
  std::vector<std::pair<std::string, std::string>> targets;
  Entries entries = {{"[Content_Types].xml",
                      "<?xml version=\"1.0\"?><Types "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
                     Relationships("", {{"officeDocument", main_name}}),
                     {main_name, main_xml}};
  for (const Part& part : related) {
    // Targets are relative to the main part's folder, so beside "word/document.xml" the part
    // "word/styles.xml" is written as "styles.xml". The cut goes by length alone: each related
    // part must lie under that folder.
    targets.push_back({part.relationship, part.name.substr(folder.size())});
    entries.push_back({part.name, part.xml});
  }
  // Added even without related parts; it then holds an empty list.
  entries.push_back(Relationships(main_name, targets));
  entries.insert(entries.end(), others.begin(), others.end());
  return ZipBytes(entries);
}

// No relationships part is written for the document itself, so an id such as rId9 in its XML leads
// nowhere.
std::string DocxWithDocument(const std::string& document_xml) {
  return ZipBytes({
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
       "Id=\"rId1\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
      {"word/document.xml", document_xml},
  });
}

// The leading space lets the text follow an element's name directly.
const char* const kOdfNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\""
    " xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\"";

namespace {

// `kind` ends the mimetype and chooses the body element: "text" gives office:text, anything else
// office:spreadsheet.
std::string OdfPackage(const std::string& kind, const std::string& body, const std::string& styles,
                       const Entries& others) {
  Entries entries = {{"mimetype", "application/vnd.oasis.opendocument." + kind},
                     {"content.xml", std::string("<office:document-content") + kOdfNamespaces +
                                         "><office:automatic-styles>" + styles +
                                         "</office:automatic-styles><office:body><office:" +
                                         (kind == "text" ? "text" : "spreadsheet") + ">" + body +
                                         "</office:" + (kind == "text" ? "text" : "spreadsheet") +
                                         "></office:body></office:document-content>"}};
  entries.insert(entries.end(), others.begin(), others.end());
  return ZipBytes(entries);
}

}  // namespace

std::string Odt(const std::string& body, const std::string& styles) {
  return OdfPackage("text", body, styles, {});
}

std::string Ods(const std::string& body, const std::string& styles, const Entries& others) {
  return OdfPackage("spreadsheet", body, styles, others);
}

}  // namespace pingfen::office::testing
