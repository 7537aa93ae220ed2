/*
 * Builds zip archives field by field and checks what ZipArchive makes of them. A test starts from
 * Stored or Compressed, alters the RawEntry where it should lie, and has Archive lay out the local
 * headers, the central directory and the end record. Unpacked runs Find and Unpack and turns each
 * outcome into a string, so content and failures are compared alike. The archives are opened from
 * memory except in the last test, which reads a file; the CRC test needs no archive at all.
 */
#include "office/zip_archive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace pingfen::office {
namespace {

// Zip archives written byte by byte: the shapes a library that writes zips
// would never make (Zip64 fields for small entries, lying sizes, duplicate
// names, local headers that disagree).
struct RawEntry {
  std::string name;
  std::string data;        // as stored (deflated when method is 8)
  std::uint32_t size = 0;  // declared uncompressed size
  std::uint32_t crc = 0;
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  bool zip64 = false;      // sizes and offset in a Zip64 extra field
  std::string local_name;  // the local header's name, when it differs
  std::string extra;       // more fields of the central header
};

// Low byte first, as zip stores numbers: 0x1234 becomes 34, then 12. Put32 and Put64 build on
// this, low half first.
void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}
void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
void Put64(std::string& out, std::uint64_t value) {
  Put32(out, static_cast<std::uint32_t>(value));
  Put32(out, static_cast<std::uint32_t>(value >> 32));
}

// Calls zlib directly and not ZipCrc32, so expected values do not come from the code under test.
std::uint32_t Crc(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

std::string Deflated(const std::string& data) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound allows for the worst case, so one call with Z_FINISH completes the stream; the
  // string is then cut to what was written.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

RawEntry Stored(const std::string& name, const std::string& data) {
  RawEntry entry;
  entry.name = name;
  entry.data = data;
  entry.size = static_cast<std::uint32_t>(data.size());
  entry.crc = Crc(data);
  return entry;
}
RawEntry Compressed(const std::string& name, const std::string& data) {
  // Size and CRC must come from the plain data, so the entry is built as stored first and only its
  // data and method are replaced.
  RawEntry entry = Stored(name, data);
  entry.data = Deflated(data);
  entry.method = 8;
  return entry;
}

// A claimed_count of 0 or more goes into the end record in place of the real count, so that the
// record can disagree with the directory.
std::string Archive(const std::vector<RawEntry>& entries, int claimed_count = -1) {
  std::string out, directory;
  for (const RawEntry& e : entries) {
    // Taken before the signature is appended, as the directory must point at the header's first
    // byte.
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    const std::string& local_name = e.local_name.empty() ? e.name : e.local_name;
    out += "PK\3\4";
    Put16(out, 20);
    Put16(out, e.flags);
    Put16(out, e.method);
    Put32(out, 0);  // time and date
    Put32(out, e.crc);
    Put32(out, static_cast<std::uint32_t>(e.data.size()));
    Put32(out, e.size);
    Put16(out, static_cast<std::uint32_t>(local_name.size()));
    // No extra fields here, even when the central header has some, so the two headers may differ
    // in length.
    Put16(out, 0);
    out += local_name + e.data;
    std::string extra;
    // Three 8-byte values make the 24, in the order ReadZip64Extra takes them: size, compressed
    // size, offset.
    if (e.zip64) {
      Put16(extra, 1);
      Put16(extra, 24);
      Put64(extra, e.size);
      Put64(extra, e.data.size());
      Put64(extra, offset);
    }
    extra += e.extra;
    directory += "PK\1\2";
    Put16(directory, 45);
    Put16(directory, 45);
    Put16(directory, e.flags);
    Put16(directory, e.method);
    Put32(directory, 0);
    Put32(directory, e.crc);
    // The marker sends the reader to the Zip64 field although the true value would fit here.
    Put32(directory, e.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(e.data.size()));
    Put32(directory, e.zip64 ? 0xFFFFFFFF : e.size);
    Put16(directory, static_cast<std::uint32_t>(e.name.size()));
    Put16(directory, static_cast<std::uint32_t>(extra.size()));
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, e.zip64 ? 0xFFFFFFFF : offset);
    directory += e.name + extra;
  }
  // The directory was gathered apart because it follows the data of all entries; only now is its
  // offset known.
  const std::uint32_t directory_offset = static_cast<std::uint32_t>(out.size());
  out += directory;
  const std::uint32_t count =
      claimed_count >= 0 ? static_cast<std::uint32_t>(claimed_count) : entries.size();
  out += "PK\5\6";
  Put16(out, 0);
  Put16(out, 0);
  // Both counts carry the same claim, so a false one passes the reader's comparison of the two and
  // has to be caught later.
  Put16(out, count);
  Put16(out, count);
  Put32(out, static_cast<std::uint32_t>(directory.size()));
  Put32(out, directory_offset);
  // With no comment, the end record is exactly the last 22 bytes, where the reader looks first.
  Put16(out, 0);
  return out;
}

// The entry's bytes, or the problem that stopped them.
std::string Unpacked(const ZipArchive& archive, const std::string& name) {
  const ZipArchiveEntry* entry = archive.Find(name);
  if (!entry) return "<missing>";
  // Unpack writes up to the declared size, so the buffer follows that and not the real length of
  // the data.
  std::string out(entry->size, '\0');
  const Problem problem = archive.Unpack(*entry, out.data());
  return problem == Problem::kNone ? out
                                   : "<problem " + std::to_string(static_cast<int>(problem)) + ">";
}

// Built just as Unpacked builds it, so the two compare equal for a damaged entry.
const std::string kDamaged =
    "<problem " + std::to_string(static_cast<int>(Problem::kDamaged)) + ">";

TEST(ZipArchiveTest, ReadsStoredDeflatedAndZip64EntriesByNameInAnyCase) {
  const std::string text(5000, 'x');
  RawEntry wide = Stored("wide.xml", "<a/>");
  wide.zip64 = true;
  // Differs from the first entry only in letter case, so both share one key and the earlier entry
  // must win.
  RawEntry second = Stored("Word/Document.xml", "second");
  // Office opens a package whose local header names the part differently.
  RawEntry renamed = Stored("other.xml", "other");
  // 14 characters against 9 in the directory: data located by the central name's length would
  // start 5 bytes too early.
  renamed.local_name = "OTHER-NAME.xml";
  Problem problem;
  auto archive =
      ZipArchive::OpenBytes(Archive({Stored("word/document.xml", "first"),
                                     Compressed("big.xml", text), wide, second, renamed}),
                            100, &problem);
  ASSERT_TRUE(archive) << static_cast<int>(problem);
  EXPECT_EQ(Unpacked(*archive, "WORD/document.XML"), "first");  // the first of a name
  EXPECT_EQ(Unpacked(*archive, "big.xml"), text);
  EXPECT_EQ(Unpacked(*archive, "wide.xml"), "<a/>");
  EXPECT_EQ(Unpacked(*archive, "other.xml"), "other");
  EXPECT_EQ(Unpacked(*archive, "none.xml"), "<missing>");
}

// Info-ZIP's Unicode Path field for `name`, recording the CRC of `header_name`.
std::string UnicodePathField(const std::string& name, const std::string& header_name) {
  std::string field;
  Put16(field, 0x7075);
  // The length counts the version byte, the CRC and the name: 5 + 10 = 15 for "extra-file".
  Put16(field, static_cast<std::uint32_t>(5 + name.size()));
  field += '\1';
  Put32(field, Crc(header_name));
  return field + name;
}

TEST(ZipArchiveTest, AUnicodePathNamesItsEntryWhileItMatchesTheHeader) {
  // As in POI's unicode-path.docx: two entries swap names through the field.
  RawEntry shown_elsewhere = Stored("word/document.xml", "old");
  // The CRC is that of the entry's own header name, so the field is valid and its name takes over.
  shown_elsewhere.extra = UnicodePathField("extra-file", "word/document.xml");
  RawEntry document = Stored("extra-file", "new");
  document.extra = UnicodePathField("word/document.xml", "extra-file");
  RawEntry stale = Stored("renamed.xml", "stale");
  // The CRC belongs to a name the header no longer has, so "renamed.xml" must stay.
  stale.extra = UnicodePathField("other.xml", "before-the-rename.xml");
  Problem problem;
  auto archive = ZipArchive::OpenBytes(Archive({shown_elsewhere, document, stale}), 100, &problem);
  ASSERT_TRUE(archive);
  EXPECT_EQ(Unpacked(*archive, "word/document.xml"), "new");
  EXPECT_EQ(Unpacked(*archive, "extra-file"), "old");
  EXPECT_EQ(Unpacked(*archive, "renamed.xml"), "stale");
  EXPECT_EQ(Unpacked(*archive, "other.xml"), "<missing>");
}

TEST(ZipArchiveTest, EntriesThatDoNotUnpackAsDeclaredAreDamaged) {
  RawEntry bad_crc = Compressed("crc.xml", "payload");
  // One flipped bit leaves the data inflating to its full length, so only the final CRC comparison
  // can reject it.
  bad_crc.crc ^= 1;
  RawEntry longer = Compressed("longer.xml", "payload");
  --longer.size;  // holds more than it says
  RawEntry shorter = Compressed("shorter.xml", "payload");
  // Declares 8 bytes while the stream ends properly after 7, which the comparison of produced and
  // declared sizes catches.
  ++shorter.size;
  RawEntry cut = Compressed("cut.xml", std::string(3000, 'y') + "z");
  // Archive takes the compressed size from the shortened data, so the headers are consistent and
  // it is the stream that stops before its end.
  cut.data.resize(cut.data.size() / 2);
  RawEntry stored_longer = Stored("stored.xml", "payload");
  // Stored entries fail sooner: 7 compressed against 6 declared is refused before any data is
  // read.
  --stored_longer.size;
  RawEntry method = Stored("method.xml", "payload");
  method.method = 12;  // bzip2: no office suite writes it
  RawEntry encrypted = Stored("secret.xml", "payload");
  encrypted.flags = 1;
  Problem problem;
  auto archive = ZipArchive::OpenBytes(
      Archive({bad_crc, longer, shorter, cut, stored_longer, method, encrypted}), 100, &problem);
  // Opening succeeds because the index is built from headers alone; these lies come out on
  // unpacking.
  ASSERT_TRUE(archive);
  for (const char* name :
       {"crc.xml", "longer.xml", "shorter.xml", "cut.xml", "stored.xml", "method.xml"}) {
    EXPECT_EQ(Unpacked(*archive, name), kDamaged) << name;
  }
  // Only the flag is set and the payload is plain, so the test asks for the flag and does not
  // unpack.
  EXPECT_TRUE(archive->Find("secret.xml")->encrypted());
}

TEST(ZipArchiveTest, ArchivesThatCannotBeIndexedAreRefused) {
  const std::string good = Archive({Stored("a.xml", "a"), Stored("b.xml", "b")});
  struct Case {
    const char* what;
    std::string bytes;
    std::uint64_t max_entries;
    Problem expected;
  };
  // Takes off exactly the end record, which is 22 bytes here.
  std::string no_end = good.substr(0, good.size() - 22);
  std::string bad_directory = good;
  bad_directory[bad_directory.find("PK\1\2")] = 'X';
  const Case cases[] = {
      {"readable", good, 10, Problem::kNone},
      {"over the entry limit", good, 1, Problem::kTooManyEntries},
      {"no end record", no_end, 10, Problem::kDamaged},
      {"a central header without its signature", bad_directory, 10, Problem::kDamaged},
      {"more entries claimed than there are", Archive({Stored("a.xml", "a")}, 3), 10,
       Problem::kDamaged},
      {"too short for a zip", "PK", 10, Problem::kDamaged},
  };
  // The archive claiming 3 entries has a directory of 46 + 5 = 51 bytes, short of the 138 that
  // three headers need, so it is refused before any header is walked.
  for (const Case& c : cases) {
    Problem problem = Problem::kNone;
    auto archive = ZipArchive::OpenBytes(c.bytes, c.max_entries, &problem);
    EXPECT_EQ(problem, c.expected) << c.what;
    EXPECT_EQ(archive != nullptr, c.expected == Problem::kNone) << c.what;
  }
}

TEST(ZipArchiveTest, TheCrcIsZlibsForEverySizeAndAlignment) {
  // The fixed seed gives each run the same bytes, so a failure can be repeated.
  std::mt19937 random(11);
  std::string bytes(70000, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  // Starts at 0, 5, 10 and 15, of which at most one can lie on a 16-byte boundary.
  for (std::size_t start = 0; start < 16; start += 5) {
    // The sizes sit around the steps of ZipCrc32 where folding is available: 63 goes to zlib
    // alone, 64 folds with nothing left, 79 leaves 15 bytes, 80 adds one 16-byte step, and 128
    // takes one round of the four lanes.
    for (std::size_t size : {0, 1, 15, 16, 63, 64, 65, 79, 80, 127, 128, 129, 1000, 4096, 65537}) {
      const std::string part = bytes.substr(start, size);
      EXPECT_EQ(ZipCrc32(bytes.data() + start, size), Crc(part)) << start << " " << size;
    }
  }
  EXPECT_EQ(ZipCrc32("123456789", 9), 0xCBF43926u);  // the check value of CRC-32
}

TEST(ZipArchiveTest, AFileIsReadInPiecesWhereItLies) {
  // Noise does not compress: the entry spans many reads from the file.
  std::mt19937 random(7);
  // At 32 KiB a read, 200000 bytes that do not shrink take at least 7 reads.
  std::string noise(200000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // The process id keeps test runs going on side by side from sharing a file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("pingfen-zip-" + std::to_string(::getpid()) + ".zip"))
                               .string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened for reading.
  std::ofstream(path, std::ios::binary)
      << Archive({Compressed("noise.bin", noise), Stored("small.xml", "<a/>")});
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // On POSIX the data stays readable through the open descriptor after the name is gone, so a
  // failure below leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_GE(fd, 0);
  Problem problem;
  // The archive now owns the descriptor and closes it, so the test must not.
  auto archive = ZipArchive::OpenFd(fd, 100, &problem);
  ASSERT_TRUE(archive);
  EXPECT_EQ(Unpacked(*archive, "noise.bin"), noise);
  EXPECT_EQ(Unpacked(*archive, "small.xml"), "<a/>");
}

}  // namespace
}  // namespace pingfen::office
