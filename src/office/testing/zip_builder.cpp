/*
 * Builds zip packages wholly in memory and loads fixture files as raw bytes. DocxWithDocument
 * wraps a body in the parts of a Word package and hands them to ZipBytes; an archive that cannot
 * be opened, filled or closed raises std::runtime_error.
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
  // zip_close gives up the archive's reference to its source, so this extra one keeps the finished
  // buffer alive for the reading below.
  zip_source_keep(target);
  for (const auto& [name, bytes] : entries) {
    // The source only points at the caller's bytes, and libzip reads them in zip_close, so the
    // entries must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      // A successful add hands the source to the archive; after a failed one it still belongs to
      // this function.
      zip_source_free(source);
      throw std::runtime_error("zip_file_add");
    }
  }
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
  std::ifstream in(std::string(PINGFEN_OFFICE_FIXTURES) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + name);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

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

}  // namespace pingfen::office::testing
