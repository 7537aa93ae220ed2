/*
 * Tests ZipExtractor against real archives on disk. Ordinary packages are made with the zip
 * command from a small source folder; malformed or unusual ones come from short Python scripts
 * that write or patch the bytes. The tests then look at three things: the result code, the files
 * that arrived in the examinee folder, and what must not have appeared outside it. Tests whose
 * tool is not installed are skipped.
 */
#include "answers/zip_extractor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "answers/testing/answers_fixture.h"

namespace pingfen::answers {
namespace {

using testing::AnswersTest;
using testing::HaveCommand;
using testing::ShellQuote;

// Each test starts with a package of three files, one of them in a subfolder and one with a
// Chinese name, and an empty folder. `archive_` is the path the extractors use unless a test sets
// another.
class ZipExtractorTest : public AnswersTest {
 protected:
  void SetUp() override {
    // Skips every test of this fixture, also those that build their own archive with Python.
    if (!HaveCommand("zip")) GTEST_SKIP() << "zip (Info-ZIP) is not installed";
    source_ = root_ + "/source";
    Write(source_ + "/a.doc", "document");
    Write(source_ + "/sub/b.txt", "nested file");
    Write(source_ + "/新闻.txt", "中文名");
    EXPECT_TRUE(platform_.CreateFolders(source_ + "/empty"));
    archive_ = root_ + "/package.zip";
    Zip(source_, archive_);
  }

  // Confinement is the whole examinee folder even when the destination is a folder below it, and
  // the log is the session's, so a test can read the refusals back.
  ZipExtractor Extractor(const std::string& destination, bool keep_folders) {
    ZipExtractor zip(platform_, session_.log, "GB18030");
    zip.SetArchivePath(archive_);
    zip.SetDestination(destination);
    zip.SetConfinement(examinee_);
    zip.SetKeepFolders(keep_folders);
    return zip;
  }

  // Runs a Python script (written to the fake's temp folder) with the
  // archive path as its argument.
  void RunPython(const std::string& script, const std::vector<std::string>& args) {
    const std::string path = root_ + "/make_package.py";
    Write(path, script);
    std::string command = "python3 " + ShellQuote(path);
    for (const std::string& arg : args) command += " " + ShellQuote(arg);
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on and is reported
    // as failed.
    ASSERT_EQ(std::system(command.c_str()), 0) << script;
  }

  std::string source_, archive_;
};

TEST_F(ZipExtractorTest, KeepsTheArchiveFoldersWhenAsked) {
  ZipExtractor zip = Extractor(examinee_, true);
  EXPECT_EQ(zip.Extract(), kZipOk) << zip.LastError();
  EXPECT_EQ(Read(examinee_ + "a.doc"), "document");
  EXPECT_EQ(Read(examinee_ + "sub/b.txt"), "nested file");
  EXPECT_EQ(Read(examinee_ + "新闻.txt"), "中文名");
  // The empty folder arrives only through its own folder entry, as no file would cause it to be
  // made.
  EXPECT_TRUE(platform_.FolderExists(examinee_ + "empty"));
}

TEST_F(ZipExtractorTest, PutsEveryFileIntoTheDestinationWithoutFolders) {
  const std::string scratch = examinee_ + "qmtTemp";
  EXPECT_TRUE(platform_.CreateFolders(scratch));
  ZipExtractor zip = Extractor(scratch, false);
  EXPECT_EQ(zip.Extract(), kZipOk) << zip.LastError();
  EXPECT_EQ(Read(scratch + "/a.doc"), "document");
  EXPECT_EQ(Read(scratch + "/b.txt"), "nested file");
  // With folders off, "sub/b.txt" loses its folder part and the folder entries are skipped, so
  // neither folder may exist.
  EXPECT_FALSE(platform_.FolderExists(scratch + "/sub"));
  EXPECT_FALSE(platform_.FolderExists(scratch + "/empty"));
}

TEST_F(ZipExtractorTest, ReplacesExistingFiles) {
  // The longer old text would leave a tail behind if the new bytes were written over it without
  // replacing the file.
  Write(examinee_ + "a.doc", "the examinee's old document, longer than the new one");
  ZipExtractor zip = Extractor(examinee_, true);
  EXPECT_EQ(zip.Extract(), kZipOk);
  EXPECT_EQ(Read(examinee_ + "a.doc"), "document");
}

TEST_F(ZipExtractorTest, MissingOrDamagedArchiveFails) {
  ZipExtractor zip = Extractor(examinee_, true);
  zip.SetArchivePath(root_ + "/nothing.zip");
  EXPECT_EQ(zip.Extract(), kZipCannotOpen);
  EXPECT_FALSE(zip.LastError().empty());
  Write(root_ + "/garbage.zip", "this is not a zip archive at all");
  zip.SetArchivePath(root_ + "/garbage.zip");
  // Any failure code will do: the test does not fix whether libzip rejects the bytes on opening or
  // on reading the directory.
  EXPECT_GT(zip.Extract(), 0);
}

TEST_F(ZipExtractorTest, NamesInTheAnsiCodePageBecomeUtf8) {
  if (!HaveCommand("python3")) GTEST_SKIP() << "python3 is not installed";
  const std::string archive = root_ + "/gbk.zip";
  // A name of four placeholder bytes, patched to "新闻" in GB18030 afterwards
  // (Windows archivers store names so, without the UTF-8 flag).
  RunPython(R"(import sys, zipfile
path = sys.argv[1]
with zipfile.ZipFile(path, 'w') as z:
    z.writestr('abcd.txt', 'gbk name')
data = open(path, 'rb').read().replace(b'abcd.txt', '新闻.txt'.encode('gb18030'))
open(path, 'wb').write(data)
)",
            {archive});
  ZipExtractor zip = Extractor(examinee_, true);
  zip.SetArchivePath(archive);
  EXPECT_EQ(zip.Extract(), kZipOk) << zip.LastError();
  EXPECT_EQ(Read(examinee_ + "新闻.txt"), "gbk name");
}

// A hostile package: entries that climb out, are absolute, are symbolic
// links, next to an ordinary file that must still arrive.
TEST_F(ZipExtractorTest, RefusesEntriesThatWouldLeaveTheExamineeFolder) {
  if (!HaveCommand("python3")) GTEST_SKIP() << "python3 is not installed";
  const std::string archive = root_ + "/hostile.zip";
  const std::string outside = root_ + "/outside";
  EXPECT_TRUE(platform_.CreateFolders(outside));
  // create_system 3 marks the link entry as made on Unix; without it the extractor would not read
  // the mode bits and would take the entry for a plain file.
  RunPython(R"(import stat, sys, zipfile
outside = sys.argv[2]
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('good.txt', 'ok')
    z.writestr(zipfile.ZipInfo('../x'), 'climbed out')
    z.writestr(zipfile.ZipInfo('sub/../../y'), 'climbed out')
    z.writestr(zipfile.ZipInfo(outside + '/abs'), 'absolute')
    z.writestr(zipfile.ZipInfo('C:\\Windows\\drive.txt'), 'drive')
    link = zipfile.ZipInfo('link')
    link.create_system = 3
    link.external_attr = (stat.S_IFLNK | 0o777) << 16
    z.writestr(link, outside)
    z.writestr('link/through.txt', 'through the link')
)",
            {archive, outside});
  ZipExtractor zip = Extractor(examinee_, true);
  zip.SetArchivePath(archive);
  // Refused entries do not change the result, so the extraction still reports success.
  EXPECT_EQ(zip.Extract(), kZipOk) << zip.LastError();
  EXPECT_EQ(Read(examinee_ + "good.txt"), "ok");
  EXPECT_FALSE(platform_.FileExists(root_ + "/x"));
  // From the examinee folder "sub/../../y" climbs one level in total, so the file would land
  // beside that folder.
  EXPECT_FALSE(platform_.FileExists(examinee_ + "../y"));
  EXPECT_FALSE(platform_.FileExists(root_ + "/y"));
  EXPECT_FALSE(platform_.FileExists(outside + "/abs"));
  EXPECT_FALSE(platform_.FileExists(outside + "/through.txt"));
  EXPECT_FALSE(platform_.IsSymlink(examinee_ + "link"));
  EXPECT_TRUE(platform_.ListFolder(outside).empty());
  // "link/through.txt" is an ordinary folder and file once the link is refused.
  EXPECT_EQ(Read(examinee_ + "link/through.txt"), "through the link");
  // The refusals must name their entries in the log, as the result code does not show them.
  const std::string log = Read(examinee_ + "KRScore.log");
  EXPECT_NE(log.find("../x"), std::string::npos);
  EXPECT_NE(log.find("link"), std::string::npos);
}

TEST_F(ZipExtractorTest, DoesNotWriteThroughALinkAlreadyInTheFolder) {
  const std::string outside = root_ + "/outside";
  EXPECT_TRUE(platform_.CreateFolders(outside));
  // Two cases: "sub" is a link to a folder, which tests the parent of "sub/b.txt", and "a.doc" is
  // a link to a file that does not exist, which tests the target itself.
  ASSERT_EQ(
      std::system(("ln -s " + ShellQuote(outside) + " " + ShellQuote(examinee_ + "sub")).c_str()),
      0);
  ASSERT_EQ(std::system(
                ("ln -s " + ShellQuote(outside + "/a.doc") + " " + ShellQuote(examinee_ + "a.doc"))
                    .c_str()),
            0);
  ZipExtractor zip = Extractor(examinee_, true);
  EXPECT_EQ(zip.Extract(), kZipOk) << zip.LastError();
  EXPECT_FALSE(platform_.FileExists(outside + "/b.txt"));
  EXPECT_FALSE(platform_.FileExists(outside + "/a.doc"));
  // An empty listing also rules out a part file or folder left behind through the link.
  EXPECT_TRUE(platform_.ListFolder(outside).empty());
}

TEST_F(ZipExtractorTest, RefusesAPackageLargerThanTheBudget) {
  ZipExtractor zip = Extractor(examinee_, true);
  zip.SetByteBudget(10);  // the package holds 8 + 11 + 9 bytes
  EXPECT_EQ(zip.Extract(), kZipTooLarge);
  // "a.doc" with its 8 bytes would fit into 10 by itself; its absence shows that the total is
  // checked before anything is written.
  EXPECT_FALSE(platform_.FileExists(examinee_ + "a.doc"));
  EXPECT_FALSE(platform_.FileExists(examinee_ + "sub/b.txt"));
  zip.SetByteBudget(1000);
  EXPECT_EQ(zip.Extract(), kZipOk);
  // 1000 - 28 leaves 972: folder entries cost nothing, and only the bytes of files written are
  // charged.
  EXPECT_EQ(zip.ByteBudget(), 1000u - 8 - 11 - 9);
}

TEST_F(ZipExtractorTest, RefusesEntriesWhoseSizeLies) {
  if (!HaveCommand("python3")) GTEST_SKIP() << "python3 is not installed";
  const std::string archive = root_ + "/sizes.zip";
  // "huge.bin" declares 2 GiB (more than the default limit of 512 MiB);
  // "small.bin" declares 5 bytes but inflates to 100000.
  RunPython(R"(import struct, sys, zipfile
path = sys.argv[1]
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('huge.bin', b'x' * 10)
    z.writestr('small.bin', b'y' * 100000)
data = bytearray(open(path, 'rb').read())
def patch(name, size):
    start = 0
    while True:
        at = data.find(name, start)
        if at < 0:
            return
        if data[at - 46:at - 42] == b'PK\x01\x02':
            struct.pack_into('<I', data, at - 46 + 24, size)
        elif data[at - 30:at - 26] == b'PK\x03\x04':
            struct.pack_into('<I', data, at - 30 + 22, size)
        start = at + 1
patch(b'huge.bin', 2 ** 31)
open(path, 'wb').write(bytes(data))
)",
            {archive});
  ZipExtractor zip = Extractor(examinee_, true);
  zip.SetArchivePath(archive);
  // The declared 2147483648 bytes exceed the default budget of 536870912, so the package is
  // refused although the entry really holds 10 bytes.
  EXPECT_EQ(zip.Extract(), kZipTooLarge);
  EXPECT_FALSE(platform_.FileExists(examinee_ + "huge.bin"));

  // Writes a new archive to the same path, so the extractor above can be used again. The first
  // occurrence of the name lies in the local header and the second in the central directory; both
  // sizes are patched to 5 so that they agree.
  RunPython(R"(import struct, sys, zipfile
path = sys.argv[1]
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('small.bin', b'y' * 100000)
data = bytearray(open(path, 'rb').read())
name = b'small.bin'
at = data.find(name)
struct.pack_into('<I', data, at - 30 + 22, 5)
at = data.find(name, at + 1)
struct.pack_into('<I', data, at - 46 + 24, 5)
open(path, 'wb').write(bytes(data))
)",
            {archive});
  // The declared 5 bytes pass the check up front, so the failure has to come while the entry is
  // read. Either a size or a corruption code is accepted.
  EXPECT_GT(zip.Extract(), 0);
  EXPECT_FALSE(platform_.FileExists(examinee_ + "small.bin"));
  // An entry that fails midway must take its temporary file with it.
  for (const platform::DirEntry& entry : platform_.ListFolder(examinee_)) {
    EXPECT_EQ(entry.name.find("pingfen-part"), std::string::npos) << entry.name;
  }
}

}  // namespace
}  // namespace pingfen::answers
