// The zip container of a document package, read where it lies (an open file
// or bytes in memory): the central directory is indexed once, and an entry
// is inflated (zlib) only when a part is asked for, its CRC checked.
//
// Only what document packages use: stored and deflated entries, Zip64 sizes
// and offsets, Info-ZIP Unicode Path names. A local header is trusted only
// for where its data starts: Office opens packages whose local headers
// disagree with the central directory, and so do we.
//
// Not libzip: Debian's libzip links libcrypto (and libbz2) for encryption
// and methods no office suite writes; loading them is a third of a grading
// run's start. zlib is what does the work either way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "office/package.h"

namespace pingfen::office {

// The CRC-32 of zip entries (zlib's crc32, with carry-less multiplication
// where the processor has it).
std::uint32_t ZipCrc32(const char* data, std::size_t size);

struct ZipArchiveEntry {
  std::string name;
  std::uint64_t compressed = 0;
  std::uint64_t size = 0;  // as the central directory declares it
  std::uint64_t header_offset = 0;
  std::uint32_t crc = 0;
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  bool encrypted() const { return (flags & 1) != 0; }
};

class ZipArchive {
 public:
  using Entry = ZipArchiveEntry;

  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The archive in an open regular file (taken over, closed with the
  // archive) or in bytes; nullptr with kDamaged, kTooManyEntries or
  // kUnreadable.
  static std::unique_ptr<ZipArchive> OpenFd(int fd, std::uint64_t max_entries, Problem* problem);
  static std::unique_ptr<ZipArchive> OpenBytes(std::string bytes, std::uint64_t max_entries,
                                               Problem* problem);

  // The first entry of that name, ASCII letter case ignored; nullptr if none.
  const Entry* Find(std::string_view name) const;
  std::size_t size() const { return entries_.size(); }

  // Unpacks `entry` into `out` (entry.size bytes): kDamaged when its data
  // ends early, holds more than declared, or fails its CRC; kUnreadable
  // when the file cannot be read.
  Problem Unpack(const Entry& entry, char* out) const;

 private:
  ZipArchive() = default;
  static std::unique_ptr<ZipArchive> Open(std::unique_ptr<ZipArchive> archive,
                                          std::uint64_t max_entries, Problem* problem);
  // `size` bytes at `offset` of the archive into `out`; false when the
  // archive is shorter or cannot be read (`*unreadable` says which).
  bool ReadAt(std::uint64_t offset, std::size_t size, char* out, bool* unreadable) const;
  Problem ReadCentralDirectory(std::uint64_t max_entries);

  int fd_ = -1;
  std::string bytes_;  // the archive, when it was given in memory
  std::uint64_t length_ = 0;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> by_name_;  // lower-case name -> first entry
};

}  // namespace pingfen::office
