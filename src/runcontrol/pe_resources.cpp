/*
 * Reads string resources out of a Windows executable held in memory. Parse walks the headers to
 * the section that contains the resource directory and keeps its address, file position and
 * readable size with the bytes. Get then descends through type, block and language with FindEntry
 * and walks the block to the string. Both turn addresses into file positions through Offset, which
 * refuses ranges outside that section, so reads after Parse depend on the section values Parse
 * stored.
 */
#include "runcontrol/pe_resources.h"

#include <algorithm>

#include "textnum/little_endian.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {
namespace {

using textnum::LittleEndian16;
using textnum::LittleEndian32;

constexpr std::uint32_t kResourceTypeString = 6;
constexpr std::uint32_t kAnyId = 0xFFFFFFFF;
constexpr std::uint32_t kSubdirectoryBit = 0x80000000;

// Subtracting after the offset test keeps the sum from overflowing: offset 10 and length 5 in 12
// bytes fails because 5 > 2.
bool Fits(std::string_view bytes, std::uint64_t offset, std::uint64_t length) {
  return offset <= bytes.size() && length <= bytes.size() - offset;
}

// UTF-16LE units -> UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, std::size_t offset, std::size_t units) {
  std::string out;
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t unit = LittleEndian16(bytes.data() + offset + 2 * i);
    // A high surrogate in the last unit counts as lone even if its partner follows in the buffer,
    // so a cut in the middle of a pair ends in U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      std::uint32_t low = LittleEndian16(bytes.data() + offset + 2 * (i + 1));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D840 DC00 gives 0x10000 + (0x40 << 10) + 0 = U+20000.
        textnum::AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    textnum::AppendUtf8(out, unit);  // a lone surrogate gives U+FFFD
  }
  return out;
}

}  // namespace

// The view refers to image_bytes, so everything needed from it must be computed before the bytes
// are moved into the result.
std::optional<PeStringResources> PeStringResources::Parse(std::string image_bytes) {
  std::string_view image(image_bytes);
  if (!Fits(image, 0, 0x40) || image.substr(0, 2) != "MZ") return std::nullopt;
  std::uint32_t pe = LittleEndian32(image.data() + 0x3C);
  // The 24 bytes are the 4-byte signature and the 20-byte file header, which holds the two counts
  // read next.
  if (!Fits(image, pe, 24) || image.substr(pe, 4) != std::string_view("PE\0\0", 4))
    return std::nullopt;
  std::uint32_t sections = LittleEndian16(image.data() + pe + 6);
  std::uint32_t optional_size = LittleEndian16(image.data() + pe + 20);
  std::uint64_t optional = pe + 24;
  if (!Fits(image, optional, optional_size) || optional_size < 2) return std::nullopt;
  std::uint32_t magic = LittleEndian16(image.data() + optional);
  // The directory table starts at 96 in PE32 and at 112 in PE32+; its entry count is the four
  // bytes just before it.
  std::uint32_t directories_at = magic == 0x10B ? 96 : magic == 0x20B ? 112 : 0;
  if (directories_at == 0 || optional_size < directories_at) return std::nullopt;
  std::uint32_t directory_count = LittleEndian32(image.data() + optional + directories_at - 4);
  std::uint32_t resource_rva = 0;
  std::uint32_t resource_size = 0;
  // Entry 2 is the resource directory. The count and the header size must both cover it: PE32
  // needs 96 + 24 = 120 bytes.
  if (directory_count > 2 && optional_size >= directories_at + 3 * 8) {
    resource_rva = LittleEndian32(image.data() + optional + directories_at + 2 * 8);
    resource_size = LittleEndian32(image.data() + optional + directories_at + 2 * 8 + 4);
  }
  std::uint64_t table = optional + optional_size;
  if (!Fits(image, table, std::uint64_t{sections} * 40)) return std::nullopt;
  for (std::uint32_t i = 0; resource_size > 0 && i < sections; ++i) {
    std::uint64_t header = table + std::uint64_t{i} * 40;
    std::uint32_t virtual_size = LittleEndian32(image.data() + header + 8);
    std::uint32_t rva = LittleEndian32(image.data() + header + 12);
    std::uint32_t raw_size = LittleEndian32(image.data() + header + 16);
    std::uint32_t raw_offset = LittleEndian32(image.data() + header + 20);
    // Either size may be the larger one, so the wider range decides whether the section holds the
    // resources.
    std::uint32_t size = std::max(virtual_size, raw_size);
    if (resource_rva >= rva && resource_rva - rva < size) {
      // Only the bytes present in the file can be read.
      if (!Fits(image, raw_offset, 0)) return std::nullopt;
      // A section of 0x400 bytes with 0x100 left in the file gets size 0x100, and Offset then
      // refuses the missing rest.
      std::uint32_t present =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(raw_size, image.size() - raw_offset));
      return PeStringResources(std::move(image_bytes), rva, raw_offset, present, resource_rva);
    }
  }
  // A valid image without resources: every string is absent.
  return PeStringResources(std::move(image_bytes), 0, 0, 0, 0);
}

// With the section at RVA 0x1000 and file offset 0x200, RVA 0x1010 maps to 0x210. The whole length
// must lie in the section, so callers can read that many bytes without another check.
std::optional<std::uint32_t> PeStringResources::Offset(std::uint32_t rva,
                                                       std::uint32_t length) const {
  if (rva < section_rva_) return std::nullopt;
  std::uint64_t inside = std::uint64_t{rva} - section_rva_;
  if (inside > section_size_ || length > section_size_ - inside) return std::nullopt;
  return static_cast<std::uint32_t>(section_offset_ + inside);
}

// The 16-byte directory header ends with the counts of named and numbered entries, and the 8-byte
// entries follow, named ones first. The loop starts behind the named ones, so kAnyId picks the
// first numbered entry.
std::optional<std::uint32_t> PeStringResources::FindEntry(std::uint32_t directory, std::uint32_t id,
                                                          bool want_subdirectory) const {
  auto at = Offset(resource_rva_ + directory, 16);
  if (!at) return std::nullopt;
  std::uint32_t named = LittleEndian16(image_.data() + *at + 12);
  std::uint32_t numbered = LittleEndian16(image_.data() + *at + 14);
  auto entries = Offset(resource_rva_ + directory + 16, (named + numbered) * 8);
  if (!entries) return std::nullopt;
  for (std::uint32_t i = named; i < named + numbered; ++i) {
    std::uint32_t entry_id = LittleEndian32(image_.data() + *entries + i * 8);
    std::uint32_t target = LittleEndian32(image_.data() + *entries + i * 8 + 4);
    if (id != kAnyId && entry_id != id) continue;
    bool is_subdirectory = (target & kSubdirectoryBit) != 0;
    // A matching entry of the wrong kind ends the search; later entries are not tried.
    if (is_subdirectory != want_subdirectory) return std::nullopt;
    target &= ~kSubdirectoryBit;
    // Only a direct self-reference is caught here. Longer loops cannot hang the reader, as Get
    // descends exactly three levels.
    if (target == directory) return std::nullopt;  // a loop
    return target;
  }
  return std::nullopt;
}

std::optional<std::string> PeStringResources::Get(std::uint32_t id, std::size_t max_chars) const {
  if (section_size_ == 0) return std::nullopt;
  // Strings are stored in blocks of 16; block n holds ids 16(n-1)..16n-1.
  auto names = FindEntry(0, kResourceTypeString, true);
  if (!names) return std::nullopt;
  // Id 8003 is in block 8003 / 16 + 1 = 501, at index 8003 & 15 = 3.
  auto languages = FindEntry(*names, (id >> 4) + 1, true);
  if (!languages) return std::nullopt;
  auto data_entry = FindEntry(*languages, kAnyId, false);
  if (!data_entry) return std::nullopt;
  auto entry = Offset(resource_rva_ + *data_entry, 16);
  if (!entry) return std::nullopt;
  // Unlike the directory targets, this is an RVA and not an offset from the resource root, so
  // resource_rva_ is not added.
  std::uint32_t block_rva = LittleEndian32(image_.data() + *entry);
  std::uint32_t block_size = LittleEndian32(image_.data() + *entry + 4);
  auto block = Offset(block_rva, block_size);
  if (!block) return std::nullopt;
  std::uint32_t position = *block;
  std::uint32_t end = *block + block_size;
  // Strings have a unit count in front and no index, so the ones before the wanted string must be
  // stepped over.
  for (std::uint32_t index = 0; index < 16; ++index) {
    if (end - position < 2) return std::nullopt;
    std::uint32_t units = LittleEndian16(image_.data() + position);
    position += 2;
    // This keeps position from passing end, without which the unsigned end - position would wrap
    // in the next round.
    if (std::uint64_t{units} * 2 > end - position) return std::nullopt;
    if (index == (id & 15)) {
      if (units == 0) return std::nullopt;
      return Utf16ToUtf8(image_, position, std::min<std::size_t>(units, max_chars));
    }
    position += units * 2;
  }
  return std::nullopt;
}

}  // namespace pingfen::runcontrol
