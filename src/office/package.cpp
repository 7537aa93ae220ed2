#include "office/package.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace pingfen::office {
namespace {

constexpr char kOleMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

bool StartsWith(const std::string& text, const char* prefix, std::size_t size) {
  return text.size() >= size && std::memcmp(text.data(), prefix, size) == 0;
}

// The stream name as an OLE directory entry spells it (UTF-16LE).
std::string Utf16Le(const char* ascii) {
  std::string out;
  for (; *ascii; ++ascii) {
    out += *ascii;
    out += '\0';
  }
  return out;
}

}  // namespace

struct Package::Archive {
  zip_t* zip = nullptr;
  std::string bytes;  // kept alive for a zip opened from memory
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

Package::Package(std::unique_ptr<Archive> archive, const Limits& limits)
    : archive_(std::move(archive)), limits_(limits) {}

Package::~Package() = default;

Problem ClassifyNonPackage(const std::string& head) {
  if (!StartsWith(head, kOleMagic, 8)) return Problem::kNotPackage;
  return head.find(Utf16Le("EncryptedPackage")) != std::string::npos ? Problem::kEncrypted
                                                                     : Problem::kLegacy;
}

namespace {

// Opens a zip from a source and checks the entry count.
std::unique_ptr<zip_t, int (*)(zip_t*)> OpenZip(zip_source_t* source, const Limits& limits,
                                                Problem* problem) {
  std::unique_ptr<zip_t, int (*)(zip_t*)> none(nullptr, zip_close);
  zip_error_t error;
  zip_error_init(&error);
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  zip_error_fini(&error);
  if (!zip) {
    zip_source_free(source);
    *problem = Problem::kDamaged;
    return none;
  }
  const zip_int64_t entries = zip_get_num_entries(zip, 0);
  if (entries < 0 || static_cast<std::uint64_t>(entries) > limits.max_entries) {
    zip_discard(zip);
    *problem = Problem::kTooManyEntries;
    return none;
  }
  return {zip, [](zip_t* z) {
            zip_discard(z);
            return 0;
          }};
}

}  // namespace

std::unique_ptr<Package> Package::OpenBytes(std::string bytes, const Limits& limits,
                                            Problem* problem) {
  *problem = Problem::kNone;
  if (!StartsWith(bytes, "PK", 2)) {
    *problem = ClassifyNonPackage(bytes);
    return nullptr;
  }
  auto archive = std::make_unique<Archive>();
  archive->bytes = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, &error);
  zip_error_fini(&error);
  if (!source) {
    *problem = Problem::kUnreadable;
    return nullptr;
  }
  auto zip = OpenZip(source, limits, problem);
  if (!zip) return nullptr;
  archive->zip = zip.release();
  return std::unique_ptr<Package>(new Package(std::move(archive), limits));
}

std::unique_ptr<Package> Package::OpenFile(const std::string& path, const Limits& limits,
                                           Problem* problem) {
  *problem = Problem::kNone;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *problem = Problem::kMissing;
    return nullptr;
  }
  std::string head(8, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  if (!StartsWith(head, "PK", 2)) {
    // Not a package: what it is decides the note. An OLE file's directory
    // may lie anywhere in it; read it within the budget.
    std::vector<char> buffer(1 << 16);
    while (
        head.size() <= limits.max_total_bytes &&
        (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)) {
      head.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    *problem = ClassifyNonPackage(head);
    return nullptr;
  }
  in.close();
  // A package is read where it lies: only the parts the checks ask for are
  // ever unpacked, never its pictures.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
  zip_error_fini(&error);
  if (!source) {
    *problem = Problem::kUnreadable;
    return nullptr;
  }
  auto zip = OpenZip(source, limits, problem);
  if (!zip) return nullptr;
  auto archive = std::make_unique<Archive>();
  archive->zip = zip.release();
  return std::unique_ptr<Package>(new Package(std::move(archive), limits));
}

bool Package::Has(const std::string& name) const {
  const std::string key = !name.empty() && name[0] == '/' ? name.substr(1) : name;
  return zip_name_locate(archive_->zip, key.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<std::string> Package::Read(const std::string& name, Problem* problem) {
  const std::string key = !name.empty() && name[0] == '/' ? name.substr(1) : name;
  const zip_int64_t index = zip_name_locate(archive_->zip, key.c_str(), ZIP_FL_NOCASE);
  if (index < 0) {
    *problem = Problem::kNoPart;
    return std::nullopt;
  }
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_->zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
    *problem = Problem::kDamaged;
    return std::nullopt;
  }
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
    *problem = Problem::kEncrypted;
    return std::nullopt;
  }
  // The declared size may lie: the limits hold for the bytes that come out.
  const std::uint64_t budget =
      std::min(limits_.max_part_bytes, limits_.max_total_bytes - unpacked_);
  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > budget) {
    *problem = Problem::kTooLarge;
    return std::nullopt;
  }
  zip_file_t* file = zip_fopen_index(archive_->zip, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    *problem = Problem::kDamaged;
    return std::nullopt;
  }
  std::string bytes;
  if (stat.valid & ZIP_STAT_SIZE) bytes.reserve(static_cast<std::size_t>(stat.size));
  char buffer[1 << 16];
  for (;;) {
    const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
    if (got < 0) {
      zip_fclose(file);
      *problem = Problem::kDamaged;
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > budget) {
      zip_fclose(file);
      *problem = Problem::kTooLarge;
      return std::nullopt;
    }
  }
  zip_fclose(file);
  unpacked_ += bytes.size();
  *problem = Problem::kNone;
  return bytes;
}

bool Package::ReadXml(const std::string& name, pugi::xml_document& document, Problem* problem) {
  auto bytes = Read(name, problem);
  if (!bytes) return false;
  *problem = ParseXml(*bytes, limits_.max_xml_depth, document);
  return *problem == Problem::kNone;
}

Problem ParseXml(const std::string& bytes, int max_depth, pugi::xml_document& document) {
  // parse_doctype keeps a declaration as a node so that it can be refused;
  // pugixml never expands entities beyond the predefined and numeric ones.
  const unsigned options = pugi::parse_default | pugi::parse_doctype;
  const pugi::xml_parse_result result =
      document.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
  if (!result) return Problem::kBadXml;
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_doctype) return Problem::kDtd;
  }
  // Depth, walked without recursion: the readers recurse only below it.
  int depth = 0;
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.first_child()) {
      node = node.first_child();
      if (++depth > max_depth) return Problem::kTooDeep;
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node == document) return Problem::kNone;
    }
    if (node) node = node.next_sibling();
  }
  return Problem::kNone;
}

std::string ResolvePart(const std::string& source, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::vector<std::string> parts;
  const std::size_t slash = source.rfind('/');
  std::string path = (slash == std::string::npos ? "" : source.substr(0, slash + 1)) + target;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : "/") + part;
  return out;
}

}  // namespace pingfen::office
