/*
 * Indexes a zip from its central directory and unpacks single entries on demand, holding each to
 * its declared size and CRC. Both open functions give an archive its length and either a
 * descriptor or bytes, then share one path that finds the end record, takes Zip64 values where
 * present, and walks the central headers into entries_ and by_name_. After that the index is only
 * read: Find gives an entry, and Unpack goes back to the archive for its local header and data.
 * ReadAt bounds its reads by length_ and keeps a failed read apart from damaged content.
 */
#include "office/zip_archive.h"

#include <unistd.h>
#include <zlib.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "textnum/little_endian.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using textnum::LittleEndian16;
using textnum::LittleEndian32;
using textnum::LittleEndian64;

constexpr std::size_t kEndRecord = 22;  // end of central directory, without its comment
constexpr std::size_t kMaxComment = 0xFFFF;
constexpr std::size_t kZip64Locator = 20;
constexpr std::size_t kZip64EndRecord = 56;
constexpr std::size_t kCentralHeader = 46;
constexpr std::size_t kLocalHeader = 30;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// Compressed bytes read from a file at a time.
constexpr std::size_t kChunk = 32 * 1024;

// The Zip64 extended information of a central header: each field is there
// only when its 32-bit (or 16-bit) place says 0xFFFFFFFF.
bool ReadZip64Extra(const char* extra, std::size_t size, ZipArchive::Entry& entry) {
  // All three markers are noted before any field is overwritten, since a 64-bit value replaces the
  // very marker the test relies on.
  const bool wide_size = entry.size == 0xFFFFFFFF;
  const bool wide_compressed = entry.compressed == 0xFFFFFFFF;
  const bool wide_offset = entry.header_offset == 0xFFFFFFFF;
  if (!wide_size && !wide_compressed && !wide_offset) return true;
  for (std::size_t at = 0; at + 4 <= size;) {
    const std::uint16_t id = LittleEndian16(extra + at);
    const std::size_t length = LittleEndian16(extra + at + 2);
    // A field that claims more than is left ends the walk, and with a marker still unresolved the
    // result is false.
    if (at + 4 + length > size) break;
    if (id == 0x0001) {
      const char* field = extra + at + 4;
      std::size_t left = length;
      // The values carry no tags of their own, so position decides: with only wide_offset set, the
      // offset is the first 8 bytes of the field, not the third 8.
      auto take = [&](std::uint64_t& value) {
        if (left < 8) return false;
        value = LittleEndian64(field);
        field += 8;
        left -= 8;
        return true;
      };
      // The format fixes this order. && stops at the first value that does not fit, so false can
      // leave the entry half updated; the caller then gives up the whole archive.
      return (!wide_size || take(entry.size)) && (!wide_compressed || take(entry.compressed)) &&
             (!wide_offset || take(entry.header_offset));
    }
    at += 4 + length;
  }
  return false;  // 32-bit places that say "see the Zip64 field", and none
}

// Info-ZIP's Unicode Path field: the entry's name in UTF-8, which stands for
// the header's name while the CRC of that name it records still matches (an
// archiver that renamed the entry without knowing the field left it stale).
std::optional<std::string> UnicodePath(const char* extra, std::size_t size,
                                       const std::string& name) {
  for (std::size_t at = 0; at + 4 <= size;) {
    const std::uint16_t id = LittleEndian16(extra + at);
    const std::size_t length = LittleEndian16(extra + at + 2);
    if (at + 4 + length > size) break;
    const char* field = extra + at + 4;
    // A version byte and a 4-byte CRC come before the name, so a length of at least 5 keeps length
    // - 5 from wrapping.
    if (id == 0x7075 && length >= 5 && field[0] == 1) {
      const uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(name.data()), name.size());
      if (crc == LittleEndian32(field + 1)) return std::string(field + 5, length - 5);
      // A stale field settles the matter: later fields are not looked at, and the caller keeps the
      // header's name.
      return std::nullopt;
    }
    at += 4 + length;
  }
  return std::nullopt;
}

#if defined(__x86_64__)
// The CRC of 64 bytes or more (a multiple of 16), folded with carry-less
// multiplication, as Intel's paper "Fast CRC Computation for Generic
// Polynomials Using PCLMULQDQ" and the Linux kernel's crc32-pclmul do it for
// the reflected CRC-32; `crc` without zlib's inversions. zlib 1.2.13 does
// not use the instruction, and its CRC was a tenth of reading a part.
// One 128-bit step: `x` folded over 128 bits (or 512, by the constants)
// onto `next`.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i constants,
                                                             __m128i next) {
  // The low halves are multiplied (0x00) and the high halves (0x11), so `constants` carries one
  // factor for each; XOR is addition without carries and joins both products to `next`.
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, constants, 0x00),
                                     _mm_clmulepi64_si128(x, constants, 0x11)),
                       next);
}

// Needs a size of at least 64 that is a multiple of 16: 64 bytes are loaded up front and a shorter
// rest would be ignored. Call it only when HasCarrylessMultiply says yes, as the target attribute
// allows instructions the processor may lack. For 176 bytes, 64 are loaded, one round of the four
// lanes folds 64 more, and three single steps take the last 48.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldedCrc(std::uint32_t crc, const char* at,
                                                                 std::size_t size) {
  auto load = [](const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  const __m128i r2r1 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  const __m128i r4r3 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m128i r5 = _mm_set_epi64x(0, 0x163cd6124);
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
  const __m128i polynomial = _mm_set_epi64x(0x1f7011641, 0x1db710641);
  // XOR into the first four bytes is how a reflected CRC carries on from an earlier value.
  __m128i x1 = _mm_xor_si128(load(at), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = load(at + 16), x3 = load(at + 32), x4 = load(at + 48);
  at += 64;
  size -= 64;
  // No lane needs another's result, so the processor can overlap the four multiplications.
  for (; size >= 64; at += 64, size -= 64) {
    x1 = Fold(x1, r2r1, load(at));
    x2 = Fold(x2, r2r1, load(at + 16));
    x3 = Fold(x3, r2r1, load(at + 32));
    x4 = Fold(x4, r2r1, load(at + 48));
  }
  // The lanes stand 16 bytes apart, so the 128-bit constants merge them, in data order.
  x1 = Fold(x1, r4r3, x2);
  x1 = Fold(x1, r4r3, x3);
  x1 = Fold(x1, r4r3, x4);
  for (; size >= 16; at += 16, size -= 16) x1 = Fold(x1, r4r3, load(at));
  // 128 bits to 64, to 32, then Barrett's reduction.
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, r4r3, 0x10), _mm_srli_si128(x1, 8));
  __m128i high = _mm_srli_si128(x1, 4);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), r5, 0x00), high);
  high = x1;
  x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), polynomial, 0x10);
  x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), polynomial, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, high), 1));
}

bool HasCarrylessMultiply() {
  // A local static is initialised once even when threads race here, so the processor is asked only
  // on the first call.
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}
#endif

}  // namespace

std::uint32_t ZipCrc32(const char* data, std::size_t size) {
  std::uint32_t crc = 0;
#if defined(__x86_64__)
  if (size >= 64 && HasCarrylessMultiply()) {
    // Rounds down to a multiple of 16: of 79 bytes, 64 are folded and 15 are left for zlib below.
    const std::size_t folded = size & ~static_cast<std::size_t>(15);
    // Inverting on the way in and out turns FoldedCrc's value into an ordinary zlib CRC, which
    // crc32_z can continue from.
    crc = ~FoldedCrc(~crc, data, folded);
    data += folded;
    size -= folded;
  }
#endif
  return static_cast<std::uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(data), size));
}

ZipArchive::~ZipArchive() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<ZipArchive> ZipArchive::OpenFd(int fd, std::uint64_t max_entries,
                                               Problem* problem) {
  std::unique_ptr<ZipArchive> archive(new ZipArchive);
  // From here the archive owns the descriptor, so the failure paths close it too.
  archive->fd_ = fd;
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) {
    *problem = Problem::kUnreadable;
    return nullptr;
  }
  archive->length_ = static_cast<std::uint64_t>(end);
  return Open(std::move(archive), max_entries, problem);
}

std::unique_ptr<ZipArchive> ZipArchive::OpenBytes(std::string bytes, std::uint64_t max_entries,
                                                  Problem* problem) {
  std::unique_ptr<ZipArchive> archive(new ZipArchive);
  // Taken before the move, after which the size of `bytes` can no longer be relied on.
  archive->length_ = bytes.size();
  archive->bytes_ = std::move(bytes);
  return Open(std::move(archive), max_entries, problem);
}

std::unique_ptr<ZipArchive> ZipArchive::Open(std::unique_ptr<ZipArchive> archive,
                                             std::uint64_t max_entries, Problem* problem) {
  *problem = archive->ReadCentralDirectory(max_entries);
  // Dropping the archive here also closes its descriptor, and no caller gets to see a partial
  // index.
  if (*problem != Problem::kNone) return nullptr;
  return archive;
}

bool ZipArchive::ReadAt(std::uint64_t offset, std::size_t size, char* out, bool* unreadable) const {
  *unreadable = false;
  // Subtracting instead of adding keeps huge values from wrapping: with length_ 100, offset 90 and
  // size 20, the test is 20 > 10 and the read is refused.
  if (offset > length_ || size > length_ - offset) return false;
  if (fd_ < 0) {
    std::memcpy(out, bytes_.data() + offset, size);
    return true;
  }
  std::size_t done = 0;
  while (done < size) {
    // pread leaves the file position alone, and may return less than was asked for, hence the
    // loop.
    const ssize_t got = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      *unreadable = got < 0;
      return false;  // shorter than it was: changed under us, or unreadable
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

Problem ZipArchive::ReadCentralDirectory(std::uint64_t max_entries) {
  // The end record lies in the last 22 bytes plus at most a 64 KiB comment;
  // office suites write no comment, so the last 22 bytes are read first.
  if (length_ < kEndRecord) return Problem::kDamaged;
  bool unreadable = false;
  std::string tail(kEndRecord, '\0');
  std::uint64_t tail_offset = length_ - kEndRecord;
  if (!ReadAt(tail_offset, kEndRecord, tail.data(), &unreadable)) {
    return unreadable ? Problem::kUnreadable : Problem::kDamaged;
  }
  // No signature at the start of the last 22 bytes means a comment may follow the record, so the
  // tail grows to cover the longest one.
  if (std::memcmp(tail.data(), "PK\5\6", 4) != 0) {
    const std::size_t tail_size =
        static_cast<std::size_t>(std::min<std::uint64_t>(length_, kEndRecord + kMaxComment));
    tail.resize(tail_size);
    tail_offset = length_ - tail_size;
    if (!ReadAt(tail_offset, tail_size, tail.data(), &unreadable)) {
      return unreadable ? Problem::kUnreadable : Problem::kDamaged;
    }
  }
  const std::size_t tail_size = tail.size();
  // One past the last place where a whole record fits, because the loop decrements before it
  // looks. With a 22-byte tail, end starts at 1 and only place 0 is tried.
  std::size_t end = tail_size - kEndRecord + 1;
  while (end-- > 0) {
    if (std::memcmp(tail.data() + end, "PK\5\6", 4) == 0) break;
  }
  // When nothing matched, the last end-- wrapped from 0 to the largest value, which is what this
  // tests for.
  if (end == static_cast<std::size_t>(-1)) return Problem::kDamaged;
  const char* record = tail.data() + end;
  const std::uint64_t record_offset = tail_offset + end;
  if (LittleEndian16(record + 4) != 0 || LittleEndian16(record + 6) != 0)
    return Problem::kDamaged;  // split archive
  std::uint64_t count = LittleEndian16(record + 10);
  if (LittleEndian16(record + 8) != count) return Problem::kDamaged;
  std::uint64_t directory_size = LittleEndian32(record + 12);
  std::uint64_t directory_offset = LittleEndian32(record + 16);
  // A Zip64 end record, when its locator stands just before.
  if (record_offset >= kZip64Locator) {
    char locator[kZip64Locator];
    if (ReadAt(record_offset - kZip64Locator, kZip64Locator, locator, &unreadable) &&
        std::memcmp(locator, "PK\6\7", 4) == 0) {
      char wide[kZip64EndRecord];
      // Once a locator is there, a missing Zip64 record is damage, not a reason to fall back on
      // the narrow values.
      if (!ReadAt(LittleEndian64(locator + 8), kZip64EndRecord, wide, &unreadable) ||
          std::memcmp(wide, "PK\6\6", 4) != 0) {
        return unreadable ? Problem::kUnreadable : Problem::kDamaged;
      }
      count = LittleEndian64(wide + 32);
      if (LittleEndian64(wide + 24) != count) return Problem::kDamaged;
      directory_size = LittleEndian64(wide + 40);
      directory_offset = LittleEndian64(wide + 48);
    }
  }
  // Comes before anything is sized by count, so the caller's limit also bounds the reserves below.
  if (count > max_entries) return Problem::kTooManyEntries;
  // The directory must lie wholly before the end record and have room for the fixed part of each
  // header: 3 claimed entries need 138 bytes. This also keeps the allocation below the archive's
  // own length.
  if (directory_offset > record_offset || directory_size > record_offset - directory_offset ||
      directory_size < count * kCentralHeader) {
    return Problem::kDamaged;
  }
  std::string directory(static_cast<std::size_t>(directory_size), '\0');
  if (!ReadAt(directory_offset, directory.size(), directory.data(), &unreadable)) {
    return unreadable ? Problem::kUnreadable : Problem::kDamaged;
  }
  entries_.reserve(static_cast<std::size_t>(count));
  by_name_.reserve(static_cast<std::size_t>(count));
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (directory.size() - at < kCentralHeader) return Problem::kDamaged;
    const char* header = directory.data() + at;
    if (std::memcmp(header, "PK\1\2", 4) != 0) return Problem::kDamaged;
    const std::size_t name_size = LittleEndian16(header + 28);
    const std::size_t extra_size = LittleEndian16(header + 30);
    const std::size_t comment_size = LittleEndian16(header + 32);
    const std::size_t length = kCentralHeader + name_size + extra_size + comment_size;
    // The fixed part was checked first so that these lengths could be read; now the name, extra
    // fields and comment must fit as well. `at` therefore never passes the directory's end, and
    // the subtraction cannot wrap.
    if (directory.size() - at < length) return Problem::kDamaged;
    Entry entry;
    entry.flags = LittleEndian16(header + 8);
    entry.method = LittleEndian16(header + 10);
    entry.crc = LittleEndian32(header + 16);
    entry.compressed = LittleEndian32(header + 20);
    entry.size = LittleEndian32(header + 24);
    entry.header_offset = LittleEndian32(header + 42);
    entry.name.assign(header + kCentralHeader, name_size);
    const char* extra = header + kCentralHeader + name_size;
    // Must see the 32-bit values just as the header gave them, since they are the markers.
    if (!ReadZip64Extra(extra, extra_size, entry)) return Problem::kDamaged;
    // Replaced before indexing, so Find knows the entry by its Unicode name alone.
    if (auto unicode = UnicodePath(extra, extra_size, entry.name)) entry.name = std::move(*unicode);
    // emplace leaves an existing key as it is. The index is the place the entry is about to take,
    // so this has to precede push_back, which also moves the name away.
    by_name_.emplace(textnum::ToLowerAscii(entry.name),
                     entries_.size());  // the first of a name stays
    entries_.push_back(std::move(entry));
    at += length;
  }
  return Problem::kNone;
}

const ZipArchive::Entry* ZipArchive::Find(std::string_view name) const {
  auto it = by_name_.find(textnum::ToLowerAscii(name));
  // The pointer leads into entries_, which does not change after opening, so it holds as long as
  // the archive lives.
  return it == by_name_.end() ? nullptr : &entries_[it->second];
}

// On failure `out` may already hold part of the data, so look at the result before using it.
Problem ZipArchive::Unpack(const Entry& entry, char* out) const {
  if (entry.method != kStored && entry.method != kDeflated) return Problem::kDamaged;
  bool unreadable = false;
  char local[kLocalHeader];
  if (!ReadAt(entry.header_offset, kLocalHeader, local, &unreadable) ||
      std::memcmp(local, "PK\3\4", 4) != 0) {
    return unreadable ? Problem::kUnreadable : Problem::kDamaged;
  }
  // The successful read above has bounded header_offset, so the sum cannot wrap. A header at 100
  // with a 10-byte name and 20 bytes of extra fields puts the data at 160.
  const std::uint64_t data =
      entry.header_offset + kLocalHeader + LittleEndian16(local + 26) + LittleEndian16(local + 28);
  if (data > length_ || entry.compressed > length_ - data) return Problem::kDamaged;
  if (entry.method == kStored) {
    // Equal sizes also make the bounds check on `compressed` cover the read of `size` bytes.
    if (entry.compressed != entry.size) return Problem::kDamaged;
    if (!ReadAt(data, static_cast<std::size_t>(entry.size), out, &unreadable)) {
      return unreadable ? Problem::kUnreadable : Problem::kDamaged;
    }
  } else {
    z_stream stream{};
    // Negative window bits select raw deflate, without zlib's header and trailer, as zip entries
    // hold it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return Problem::kTooLarge;
    // Not zeroed: only the bytes read into it are ever touched.
    std::unique_ptr<char[]> chunk(fd_ >= 0 ? new char[kChunk] : nullptr);
    std::uint64_t fed = 0, produced = 0;
    char spare;  // one byte past the declared size: there must be none
    int status = Z_OK;
    while (status == Z_OK) {
      // Refills only when zlib has used up its input, because the next read overwrites the chunk.
      if (stream.avail_in == 0 && fed < entry.compressed) {
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(entry.compressed - fed, kChunk));
        if (fd_ < 0) {
          stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes_.data() + data + fed));
        } else if (ReadAt(data + fed, take, chunk.get(), &unreadable)) {
          stream.next_in = reinterpret_cast<Bytef*>(chunk.get());
        } else {
          // status is still Z_OK here, so a file that became shorter ends as kDamaged below.
          break;
        }
        stream.avail_in = static_cast<uInt>(take);
        fed += take;
      }
      const std::uint64_t room = entry.size - produced;
      if (room > 0) {
        stream.next_out = reinterpret_cast<Bytef*>(out + produced);
        // avail_out is a 32-bit uInt, so a large entry gets its room in steps of at most 1 GiB.
        stream.avail_out = static_cast<uInt>(std::min<std::uint64_t>(room, 1u << 30));
      } else {
        // With `out` full, zlib still needs a place to write so that it can either reach the
        // stream's end or betray extra data: 7 bytes in an entry declared as 6 bring produced to
        // 7, and the loop stops.
        stream.next_out = reinterpret_cast<Bytef*>(&spare);
        stream.avail_out = 1;
      }
      const uInt before = stream.avail_out;
      // Z_BUF_ERROR: the compressed bytes ran out before the stream's end.
      status = inflate(&stream, Z_NO_FLUSH);
      produced += before - stream.avail_out;
      if (produced > entry.size) break;
    }
    // All ways out of the loop pass here, so zlib's state is freed before any return.
    inflateEnd(&stream);
    // Tested first, since a failed read also leaves the stream unfinished and would pass for
    // damage.
    if (unreadable) return Problem::kUnreadable;
    if (status != Z_STREAM_END || produced != entry.size) return Problem::kDamaged;
  }
  return ZipCrc32(out, static_cast<std::size_t>(entry.size)) == entry.crc ? Problem::kNone
                                                                          : Problem::kDamaged;
}

}  // namespace pingfen::office
