// A document file as a bounded archive of parts (OOXML and ODF are both zip
// packages), and its XML parts parsed under the same bounds.
//
// Nothing here trusts the file: the entry count, each part's size and the
// bytes unpacked in total are limited (a zip bomb stops at the limit, not at
// the end of memory); XML with a document type declaration is refused before
// any entity could be declared; nesting deeper than the limit is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>

namespace pingfen::office {

class ZipArchive;
struct ZipArchiveEntry;

struct Limits {
  std::uint64_t max_entries = 10000;
  std::uint64_t max_part_bytes = 64ull << 20;
  std::uint64_t max_total_bytes = 256ull << 20;
  int max_xml_depth = 256;
  // The memory one document may take as it is read: its parsed XML (the
  // parser's own allocations, counted as they are made) and the model built
  // from it (paragraphs, runs, cells, repeats, as they really cost). Work
  // that stores nothing (cells past the last column) is charged too, so a
  // small file cannot buy unbounded time. With the process's own needs it
  // keeps a grader under 512 MB.
  std::uint64_t max_work_bytes = 384ull << 20;
};

// The work a document may still cost; readers stop with kTooLarge when it
// is spent. Parsed XML gives back what it took when it is freed.
class WorkBudget {
 public:
  explicit WorkBudget(std::uint64_t bytes) : left_(bytes) {}
  bool Spend(std::uint64_t bytes) {
    if (exhausted_ || bytes > left_) {
      exhausted_ = true;
      return false;
    }
    left_ -= bytes;
    return true;
  }
  void Refund(std::uint64_t bytes) { left_ += bytes; }
  bool exhausted() const { return exhausted_; }
  std::uint64_t left() const { return left_; }

 private:
  std::uint64_t left_;
  bool exhausted_ = false;
};

enum class Problem {
  kNone,
  kMissing,         // no such file
  kUnreadable,      // the file cannot be read
  kNotPackage,      // not a zip package at all (plain text, a picture, ...)
  kDamaged,         // a package that does not unpack (truncated, bad CRC)
  kEncrypted,       // an OLE compound file holding an encrypted package
  kLegacy,          // an OLE compound file: the binary formats (.doc, .xls, .ppt)
  kTooLarge,        // over a size limit
  kTooManyEntries,  // over the entry limit
  kDtd,             // XML with a document type declaration
  kTooDeep,         // XML nested deeper than the limit
  kBadXml,          // XML that does not parse
  kNoPart,          // a part the format requires is missing
  kLink,            // the name is a link: read only the examinee's own files
  kNotRegular,      // a FIFO, a device, a socket, a folder: not a file to read
};

class Package {
 public:
  ~Package();
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  // Opens an open regular file (the package takes the descriptor), or
  // bytes in memory; nullptr with the problem on failure.
  static std::unique_ptr<Package> OpenFd(int fd, const Limits& limits, Problem* problem);
  static std::unique_ptr<Package> OpenBytes(std::string bytes, const Limits& limits,
                                            Problem* problem);

  bool Has(const std::string& name) const;
  // The part's bytes (names compared without regard to letter case, a
  // leading "/" ignored); nullopt with the problem when it is missing or
  // over a limit.
  std::optional<std::string> Read(const std::string& name, Problem* problem);
  // The part parsed; false with the problem.
  bool ReadXml(const std::string& name, pugi::xml_document& document, Problem* problem);

  // For a reader that parses a part piece by piece (a worksheet's cells):
  // the part's bytes, unpacked into memory pugixml can take over (one byte
  // of room after them) and charged to the budget; null with the problem.
  struct Bytes {
    struct Free {
      void operator()(char* bytes) const { pugi::get_memory_deallocation_function()(bytes); }
    };
    std::unique_ptr<char, Free> data;
    std::size_t size = 0;
  };
  Bytes ReadBytes(const std::string& name, Problem* problem);
  // Parses `bytes` (from ReadBytes, the document takes them over) as
  // ReadXml parses a part: the tree charged to the budget before it is
  // built, a document type and nesting beyond the limit refused.
  bool ParseBytes(Bytes bytes, pugi::xml_document& document, Problem* problem);
  // What the tree of `size` bytes of XML costs, charged to the budget as
  // ReadXml charges a part's; false when it is spent. For bytes parsed in
  // pieces: charged once for all of them, before the first, the pieces
  // cost what their one tree would.
  bool ChargeTree(const char* text, std::size_t size);
  // Parses `size` bytes at `text` in place (the caller keeps them alive as
  // long as the document, and has charged their tree) as a fragment of
  // elements standing `depth` elements down in their part; a document type
  // and nesting beyond the limit refused as in ReadXml.
  bool ParseFragment(char* text, std::size_t size, int depth, pugi::xml_document& document,
                     Problem* problem);

  // OOXML parts are parsed with an element's lone text kept as the
  // element's own value (pugi::parse_embed_pcdata: text() reads it, but it
  // is no child node), a third fewer nodes in a sheet or a body. ODF keeps
  // text nodes: its paragraphs mix text and elements.
  void EmbedLoneText(bool embed) { embed_text_ = embed; }

  const Limits& limits() const { return limits_; }
  // The document's work budget (Limits::max_work_bytes), shared by the
  // parts' XML and the readers.
  WorkBudget& budget() { return *budget_; }

 private:
  Package(std::unique_ptr<ZipArchive> archive, const Limits& limits);
  // The entry of a part that may be unpacked under the limits; nullptr with
  // the problem.
  const ZipArchiveEntry* OpenPart(const std::string& name, Problem* problem);
  Problem Unpack(const ZipArchiveEntry& entry, char* out);
  std::unique_ptr<ZipArchive> archive_;
  Limits limits_;
  std::unique_ptr<WorkBudget> budget_;
  std::uint64_t unpacked_ = 0;
  bool embed_text_ = false;
};

// Parses XML bytes under the limits: a declared document type or nesting
// beyond `max_depth` is refused.
Problem ParseXml(const std::string& bytes, int max_depth, pugi::xml_document& document);
// The same checks on a document already parsed, and its markup-compatibility
// alternatives (mc:AlternateContent) replaced by the one Office shows.
// `alternates`: the part's bytes hold "AlternateContent" (none to look for
// otherwise).
Problem PrepareParsed(pugi::xml_document& document, int max_depth, bool alternates = true);

// What the first bytes of a file say it is, for files that are no package:
// an OLE compound file is encrypted when it holds an "EncryptedPackage"
// stream, otherwise a binary office document.
Problem ClassifyNonPackage(const std::string& head);

// A package part name resolved against the folder of `source` ("word/" for
// "word/document.xml"): "../media/a.png" from "ppt/slides/x.xml" gives
// "ppt/media/a.png"; an absolute target drops its "/".
std::string ResolvePart(const std::string& source, const std::string& target);

}  // namespace pingfen::office
