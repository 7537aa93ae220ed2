/*
 * Builds real archives with the zip command, runs the merge on a fake platform and checks the
 * examinee's files, the two logs and the messages shown. A typical test creates total.mdb to
 * choose between the scratch and the direct route, fills the package folder, zips it and then
 * merges. Errors are injected through the fake platform, which makes the logged reasons
 * predictable. The last two tests call the listing and writing helpers directly, without a
 * package.
 */
#include "answers/result_package.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>

#include "answers/testing/answers_fixture.h"

namespace pingfen::answers {
namespace {

using testing::AnswersTest;
using testing::HaveCommand;

class ResultPackageTest : public AnswersTest {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so no test gets to use the package
    // path that is left unset here.
    if (!HaveCommand("zip")) GTEST_SKIP() << "zip (Info-ZIP) is not installed";
    package_ = root_ + "/package";
  }

  // Zips the package folder into the examinee folder as `name`.
  void Package(const std::string& name = "krxydoc0.zip") { Zip(package_, examinee_ + name); }

  // A small accounting database with one table and the given rows.
  void AccountingDb(const std::string& path, const std::vector<std::string>& codes,
                    const std::string& table = "code") {
    // Cuts the file name off the path, because the parent folder has to exist before the database
    // is created in it.
    EXPECT_TRUE(platform_.CreateFolders(path.substr(0, path.find_last_of('/'))));
    auto db = db::Database::Create(path);
    db->Execute("create table \"" + table + "\" (ccode TEXT, amount INTEGER)");
    for (const std::string& code : codes) {
      db->Execute("insert into \"" + table + "\" values (?, 1)", {db::Value(code)});
    }
    db->Close();
  }

  std::vector<std::string> Codes(const std::string& path, const std::string& table = "code") {
    auto db = db::Database::Open(path);
    // Sorted, so the expected lists do not depend on the order in which rows were inserted or
    // merged.
    auto rows = db->OpenRecordset("select ccode from \"" + table + "\" order by ccode");
    std::vector<std::string> codes;
    for (; !rows->Eof(); rows->MoveNext()) codes.push_back(rows->Get("ccode").ToText());
    return codes;
  }

  std::string package_;
};

TEST_F(ResultPackageTest, MergesEachKindOfFileThroughTheScratchFolder) {
  CreateTotalDb(false);
  Write(package_ + "/a.doc", "finished document");
  Write(package_ + "/ie.dat", "fav1\r\nfav2\r\n");
  // The name merely contains "ie.dat", which is enough to make it a line file. The examinee has no
  // such file, so appending creates it, and the lone LF comes out as CR LF.
  Write(package_ + "/xxie.dat", "appended too\n");
  // Packed in a subfolder to show that the scratch route drops folders and puts the question
  // number into the name.
  Write(package_ + "/data/outlook.mdb", "mail database");
  Package();
  Write(examinee_ + "a.doc", "examinee's own document");
  Write(examinee_ + "ie.dat", "old line\r\n");

  MergeResultPackage(session_.Grading(), sink_, "krxydoc0.zip", 12);

  EXPECT_EQ(Read(examinee_ + "a.doc"), "finished document");
  EXPECT_EQ(Read(examinee_ + "ie.dat"), "old line\r\nfav1\r\nfav2\r\n");
  EXPECT_EQ(Read(examinee_ + "xxie.dat"), "appended too\r\n");
  EXPECT_EQ(Read(examinee_ + "outlook12.mdb"), "mail database");
  EXPECT_FALSE(platform_.FileExists(examinee_ + "outlook.mdb"));
  EXPECT_FALSE(platform_.FolderExists(examinee_ + "qmtTemp"));
  EXPECT_TRUE(sink_.shown.empty());
}

// Every file a package places fails once with a full disk and once with a
// refused right: the examinee's old file is never reported as the result,
// and each failure is in KRScore.log with its reason.
TEST_F(ResultPackageTest, EveryWriteOfThePackageFailsWithItsReasonLogged) {
  using platform::testing::FakeOperation;
  struct Case {
    FakeOperation operation;
    std::string path;  // below the examinee folder
    const char* step;
  };
  // The removal and the copy of "a.doc" both log under the step PlaceCopy, so these two cases
  // differ only in the operation that fails.
  const Case cases[] = {
      {FakeOperation::kCopyFile, "a.doc", "PlaceCopy"},
      {FakeOperation::kRemoveFile, "a.doc", "PlaceCopy"},
      {FakeOperation::kAppendFile, "ie.dat", "AppendLines"},
      {FakeOperation::kCreateFolders, "qmtTemp", "PrepareScratch"},
  };
  CreateTotalDb(false);
  Write(package_ + "/a.doc", "finished document");
  Write(package_ + "/ie.dat", "fav1\r\n");
  for (const Case& c : cases) {
    for (const auto& [error_number, reason] :
         {std::pair{ENOSPC, "(ENOSPC)"}, std::pair{EACCES, "(EACCES)"}}) {
      SCOPED_TRACE(std::string(c.step) + " " + c.path + " " + reason);
      // Ignoring errors on purpose: a fresh examinee folder; absent at first.
      (void)platform_.RemoveFolder(examinee_, true);
      EXPECT_TRUE(platform_.CreateFolders(examinee_));
      Package();
      Write(examinee_ + "a.doc", "examinee's own document");
      Write(examinee_ + "ie.dat", "old line\r\n");
      // Armed last, so that the folder creation and the writes of the setup cannot use up the
      // failure.
      platform_.FailNext(c.operation, examinee_ + c.path, error_number);

      MergeResultPackage(session_.Grading(), sink_, "krxydoc0.zip", 12);

      const std::string log = Read(examinee_ + "KRScore.log");
      // The log holds ANSI text, so the expected Chinese words are converted before the search;
      // the reason is plain ASCII and needs no conversion.
      EXPECT_NE(log.find(Ansi(std::string("错误来自") + c.step)), std::string::npos) << log;
      EXPECT_NE(log.find(reason), std::string::npos) << log;
      // A failed copy leaves no "a.doc" behind, which must also reach pinglog.log. After a failed
      // removal the copy is still attempted, so that case is not held to this.
      if (c.path == "a.doc" && c.operation == FakeOperation::kCopyFile) {
        EXPECT_NE(Read(examinee_ + "pinglog.log").find(Ansi("无法生成结果文档！")),
                  std::string::npos);
      }
      // The append was the failing step, so the examinee's old line has to stand alone and
      // unchanged.
      if (c.path == "ie.dat") {
        EXPECT_EQ(Read(examinee_ + "ie.dat"), "old line\r\n");
      }
    }
  }
}

TEST_F(ResultPackageTest, ContractFortyFiveUnpacksStraightIntoTheExamineeFolder) {
  CreateTotalDb(true);
  Write(package_ + "/sub/a.doc", "finished");
  // The scratch route would append this line to the examinee's "ie.dat"; here it has to replace
  // the old content.
  Write(package_ + "/ie.dat", "replaced, not appended\r\n");
  Package();
  Write(examinee_ + "ie.dat", "old\r\n");

  MergeResultPackage(session_.Grading(), sink_, "krxydoc0.zip", 3);

  EXPECT_EQ(Read(examinee_ + "sub/a.doc"), "finished");
  EXPECT_EQ(Read(examinee_ + "ie.dat"), "replaced, not appended\r\n");
  EXPECT_FALSE(platform_.FolderExists(examinee_ + "qmtTemp"));
  // The scratch route logs the same words under the generation trace code 1, so the leading 2 is
  // what identifies the direct route.
  EXPECT_NE(Read(examinee_ + "KRScore.log").find("2,\"False fCreateEndFile\""), std::string::npos);
}

TEST_F(ResultPackageTest, PackageOfFoldersOnlyCannotBeUnpacked) {
  CreateTotalDb(false);
  // The archive holds folders but no file, so every attempt finds nothing to list and ends empty.
  EXPECT_TRUE(platform_.CreateFolders(package_ + "/one/two"));
  Package();

  MergeResultPackage(session_.Grading(), sink_, "krxydoc0.zip", 4);

  EXPECT_EQ(Read(examinee_ + "pinglog.log"), Ansi("无法解开程序包\r\n"));
  EXPECT_FALSE(platform_.FolderExists(examinee_ + "qmtTemp"));
  // Five attempts, each logging its trace lines.
  const std::string log = Read(examinee_ + "KRScore.log");
  std::size_t attempts = 0;
  // "qmt2" is logged once per attempt, after the archive has been found, so its count is the
  // number of attempts. Searching from at + 1 moves past the current hit.
  for (std::size_t at = log.find("qmt2"); at != std::string::npos; at = log.find("qmt2", at + 1)) {
    ++attempts;
  }
  EXPECT_EQ(attempts, 5u);
}

TEST_F(ResultPackageTest, MissingArchiveIsReportedThroughTheMessageSink) {
  CreateTotalDb(false);
  MergeResultPackage(session_.Grading(), sink_, "krxydoc7.zip", 4);
  // No archive of this name was written, so the first attempt ends the run; a retry would risk a
  // second message.
  ASSERT_EQ(sink_.shown.size(), 1u);
  EXPECT_EQ(sink_.shown[0].first, "评分");
  EXPECT_EQ(sink_.shown[0].second, "生成数据过程中出现错误，请按F2键继续生成结果文档！");
  // The scratch folder is created before the archive is found missing, so it has to be removed on
  // this way out too.
  EXPECT_FALSE(platform_.FolderExists(examinee_ + "qmtTemp"));
}

TEST_F(ResultPackageTest, MissingTotalDatabaseEndsTheCallWithAnError) {
  Write(package_ + "/a.doc", "finished");
  Package();
  EXPECT_THROW(MergeResultPackage(session_.Grading(), sink_, "krxydoc0.zip", 4), textnum::Error);
  // The contract is looked up before anything is unpacked, so the error must leave none of the
  // package's files behind.
  EXPECT_FALSE(platform_.FileExists(examinee_ + "a.doc"));
}

TEST_F(ResultPackageTest, NestedArchiveMergesItsAccountingDatabases) {
  CreateTotalDb(false);
  // The examinee has account/ufdata.mdb with codes 1 and 2; the package's
  // copy has 3 and 4 and a second table the examinee lacks.
  AccountingDb(examinee_ + "account/ufdata.mdb", {"1", "2"});
  const std::string inner = root_ + "/inner";
  AccountingDb(inner + "/account/ufdata.mdb", {"3", "4"});
  {
    auto db = db::Database::Open(inner + "/account/ufdata.mdb");
    db->Execute("create table vouch (ccode TEXT)");
    db->Execute("insert into vouch values ('v1')");
  }
  // The examinee has no folder of this name, so this database has to arrive as a whole.
  AccountingDb(inner + "/new/ufdata.mdb", {"9"});
  EXPECT_TRUE(platform_.CreateFolders(package_));
  Zip(inner, package_ + "/accounts.zip");
  Package();

  MergeResultPackage(session_.Grading(), sink_, "krxydoc0.zip", 8);

  // The packaged rows 3 and 4 replace the examinee's 1 and 2 instead of joining them, while the
  // table the examinee lacked is added.
  EXPECT_EQ(Codes(examinee_ + "account/ufdata.mdb"), (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(Codes(examinee_ + "account/ufdata.mdb", "vouch"), std::vector<std::string>{"v1"});
  EXPECT_EQ(Codes(examinee_ + "new/ufdata.mdb"), std::vector<std::string>{"9"});
  EXPECT_FALSE(platform_.FolderExists(examinee_ + "qmtTemp"));
}

TEST_F(ResultPackageTest, PackageLargerThanTheLimitIsRefused) {
  CreateTotalDb(false);
  settings_.Set(runtime::key::kMaxPackageBytes, "16");
  // The file unpacks to 100 bytes against a limit of 16, so no attempt delivers it and the run
  // ends with the same log line as an empty package.
  Write(package_ + "/a.doc", std::string(100, 'x'));
  Package();
  MergeResultPackage(session_.Grading(), sink_, "krxydoc0.zip", 4);
  EXPECT_FALSE(platform_.FileExists(examinee_ + "a.doc"));
  EXPECT_EQ(Read(examinee_ + "pinglog.log"), Ansi("无法解开程序包\r\n"));
}

TEST_F(ResultPackageTest, ListMatchingFilesListsPlainFilesByPrefixAndSuffix) {
  // Only the first two names qualify: case is ignored, the prefix must start the name and the
  // suffix must end it, and the hidden file and the folder are passed over.
  Write(examinee_ + "krxydoc0.zip", "");
  Write(examinee_ + "KRXYDOC1.ZIP", "");
  Write(examinee_ + "krxydoc2.zip.txt", "");
  Write(examinee_ + "hidden-krxydoc3.zip", "");
  Write(examinee_ + "krxydoc4.zip", "");
  EXPECT_TRUE(platform_.SetAttributes(examinee_ + "krxydoc4.zip", platform::kAttrHidden));
  EXPECT_TRUE(platform_.CreateFolders(examinee_ + "krxydoc5.zip"));
  std::vector<std::string> names =
      ListMatchingFiles(session_.platform, session_.log, examinee_, "krxydoc", ".zip");
  // The listing follows the file system's order, so it is sorted first; upper case comes before
  // lower case in ASCII.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"KRXYDOC1.ZIP", "krxydoc0.zip"}));
  EXPECT_TRUE(ListMatchingFiles(session_.platform, session_.log, root_ + "/no-such-folder", "", "")
                  .empty());
}

TEST_F(ResultPackageTest, WriteWholeFileReplacesTheWholeFile) {
  // The old content is far longer than the four new bytes, so a write that did not truncate would
  // show.
  Write(examinee_ + "krxydoc0.zip", std::string(1000, 'o'));
  WriteWholeFile(session_.platform, session_.log, {'P', 'K', 3, 4}, examinee_ + "krxydoc0.zip");
  EXPECT_EQ(Read(examinee_ + "krxydoc0.zip"), std::string("PK\x03\x04"));
  // The parent folder does not exist, so the write fails; the call still returns normally and only
  // the log tells of it.
  WriteWholeFile(session_.platform, session_.log, {'x'}, root_ + "/no-such-folder/x/y.zip");
  EXPECT_NE(Read(examinee_ + "KRScore.log").find(Ansi("错误来自binarytofile")), std::string::npos);
}

}  // namespace
}  // namespace pingfen::answers
