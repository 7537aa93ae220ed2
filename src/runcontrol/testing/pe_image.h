// Builds small Windows PE images with string resources, for tests of the
// exam-level lookup. Not a general PE writer: one ".rsrc" section, one
// language per string block.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace pingfen::runcontrol::testing {

// `strings`: resource id -> UTF-16 text. `pe32_plus` writes a 64-bit
// optional header.
inline std::string BuildPeImage(const std::map<std::uint32_t, std::u16string>& strings,
                                bool pe32_plus = false) {
  // Writes little-endian and grows the buffer with zeros as needed, so fields skipped over read as
  // 0 and writing at b.size() appends.
  auto put16 = [](std::string& b, std::size_t at, std::uint32_t v) {
    if (b.size() < at + 2) b.resize(at + 2, '\0');
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&](std::string& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
  };

  // Resource section, laid out as: root, name directory, one language
  // directory per block, data entries, then the blocks.
  std::map<std::uint32_t, std::map<std::uint32_t, std::u16string>> blocks;
  // String resources are stored in blocks of 16, numbered from 1. Id 101 goes to block (101 >> 4)
  // + 1 = 7, slot 101 & 15 = 5.
  for (const auto& [id, text] : strings) blocks[(id >> 4) + 1][id & 15] = text;
  const std::uint32_t section_rva = 0x1000;
  // A directory is a 16-byte header plus 8 bytes per entry, so the root with its one entry takes
  // 24 bytes. With one block, languages is 48, entries is 72 and data is 88.
  const std::uint32_t root = 0, names = 24;
  const std::uint32_t languages = names + 16 + 8 * static_cast<std::uint32_t>(blocks.size());
  const std::uint32_t entries = languages + 24 * static_cast<std::uint32_t>(blocks.size());
  std::uint32_t data = entries + 16 * static_cast<std::uint32_t>(blocks.size());
  std::string rsrc;
  put16(rsrc, root + 14, 1);  // one numbered entry: RT_STRING
  put32(rsrc, root + 16, 6);
  // The high bit marks an offset to a further directory; without it the offset leads to a data
  // entry, as for the language below.
  put32(rsrc, root + 20, names | 0x80000000u);
  put16(rsrc, names + 14, static_cast<std::uint32_t>(blocks.size()));
  std::uint32_t n = 0;
  // The map yields block ids in ascending order, which the format requires of numbered entries.
  for (const auto& [block_id, texts] : blocks) {
    std::uint32_t language = languages + 24 * n;
    std::uint32_t entry = entries + 16 * n;
    put32(rsrc, names + 16 + 8 * n, block_id);
    put32(rsrc, names + 20 + 8 * n, language | 0x80000000u);
    put16(rsrc, language + 14, 1);
    put32(rsrc, language + 16, 0x0804);  // Chinese (PRC)
    put32(rsrc, language + 20, entry);
    std::string block;
    // A block has no index: a reader walks the length prefixes to reach a slot, so each unused
    // slot still needs a zero length.
    for (std::uint32_t index = 0; index < 16; ++index) {
      auto it = texts.find(index);
      std::u16string text = it == texts.end() ? u"" : it->second;
      put16(block, block.size(), static_cast<std::uint32_t>(text.size()));
      for (char16_t unit : text) put16(block, block.size(), unit);
    }
    // This field is an address in the loaded image, unlike the directory offsets, which count from
    // the section's start.
    put32(rsrc, entry, section_rva + data);
    put32(rsrc, entry + 4, static_cast<std::uint32_t>(block.size()));
    // Fills the rest of the entry tables with zeros before the first block; for later blocks the
    // size already equals data.
    rsrc.resize(data);
    rsrc += block;
    data = static_cast<std::uint32_t>(rsrc.size());
    ++n;
  }
  if (rsrc.size() < 16) rsrc.resize(16, '\0');

  const std::uint32_t pe = 0x40;
  const std::uint32_t optional_size = pe32_plus ? 240 : 224;
  // The optional header follows the 4-byte signature and the 20-byte file header.
  const std::uint32_t optional = pe + 24;
  const std::uint32_t section_table = optional + optional_size;
  const std::uint32_t raw_offset = 0x200;
  std::string image(raw_offset, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  put32(image, 0x3C, pe);
  image.replace(pe, 4, std::string("PE\0\0", 4));
  put16(image, pe + 4, pe32_plus ? 0x8664 : 0x14C);
  put16(image, pe + 6, 1);  // one section
  put16(image, pe + 20, optional_size);
  put16(image, optional, pe32_plus ? 0x20B : 0x10B);
  // The data directories start later in a 64-bit header because some of its fields are wider. The
  // count sits just before them, and the resource directory is the third 8-byte slot, hence + 16.
  const std::uint32_t directories = optional + (pe32_plus ? 112 : 96);
  put32(image, directories - 4, 16);
  put32(image, directories + 16, section_rva);
  put32(image, directories + 20, static_cast<std::uint32_t>(rsrc.size()));
  image.replace(section_table, 5, ".rsrc");
  put32(image, section_table + 8, static_cast<std::uint32_t>(rsrc.size()));
  put32(image, section_table + 12, section_rva);
  put32(image, section_table + 16, static_cast<std::uint32_t>(rsrc.size()));
  // Section bytes start at file offset 0x200 but at address 0x1000, so a block at address 0x1058
  // is found at 0x258 in the file.
  put32(image, section_table + 20, raw_offset);
  image.resize(raw_offset);
  return image + rsrc;
}

}  // namespace pingfen::runcontrol::testing
