// String resources (RT_STRING) of a Windows executable, read from its bytes:
// how the exam level is learnt from the exam shell's "QX.EXE". Reads PE32
// and PE32+ images; every offset is checked against the image size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace pingfen::runcontrol {

class PeStringResources {
 public:
  // nullopt when the bytes are not a PE image ("cannot load"). The object
  // keeps the bytes.
  static std::optional<PeStringResources> Parse(std::string image);

  // String `id` as UTF-8, at most `max_chars` UTF-16 units as LoadString
  // would copy them; nullopt when the image has no such string (an empty
  // string counts as absent, as it does for LoadString).
  std::optional<std::string> Get(std::uint32_t id, std::size_t max_chars = 255) const;

 private:
  PeStringResources(std::string image, std::uint32_t section_rva, std::uint32_t section_offset,
                    std::uint32_t section_size, std::uint32_t resource_rva)
      : image_(std::move(image)),
        section_rva_(section_rva),
        section_offset_(section_offset),
        section_size_(section_size),
        resource_rva_(resource_rva) {}

  // File offset of an RVA inside the resource section; nullopt outside.
  std::optional<std::uint32_t> Offset(std::uint32_t rva, std::uint32_t length) const;
  // Offset (from the resource root) of the entry with numeric `id` in the
  // directory at `directory`, or of its first entry when `id` is 0xFFFFFFFF.
  std::optional<std::uint32_t> FindEntry(std::uint32_t directory, std::uint32_t id,
                                         bool want_subdirectory) const;

  std::string image_;
  std::uint32_t section_rva_;
  std::uint32_t section_offset_;
  std::uint32_t section_size_;
  std::uint32_t resource_rva_;
};

}  // namespace pingfen::runcontrol
