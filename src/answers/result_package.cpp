/*
 * Unpacks a zip package into the examinee folder, either directly or through a scratch folder
 * whose files are then appended, copied or merged by kind. One extractor serves the outer and the
 * nested archives, so its archive path, destination and folder setting are set anew before each
 * extraction. The scratch route is tried up to five times and stops as soon as files turn up or
 * the archive proves absent. A failed file operation is logged and the remaining files are still
 * treated.
 */
#include "answers/result_package.h"

#include <chrono>

#include "answers/database_merge.h"
#include "answers/examinee_paths.h"
#include "answers/message_sink.h"
#include "answers/text_files.h"
#include "answers/zip_extractor.h"
#include "engine/grading_context.h"
#include "runtime/failure_note.h"
#include "runtime/settings.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::answers {

namespace {

constexpr int kAttempts = 5;

enum class PackagedKind { kAppendLines, kMailDatabase, kPlainFile, kNestedArchive };

// The names are matched by substring and the order of the tests settles overlaps: "xxie.dat" is a
// line file, and "ie.dat.zip" would be appended too, not unpacked.
PackagedKind KindOf(const std::string& name) {
  const std::string lower = textnum::ToLowerAscii(name);
  if (lower.find("ie.dat") != std::string::npos || lower.find(".spt") != std::string::npos) {
    return PackagedKind::kAppendLines;
  }
  if (lower.find("outlook.mdb") != std::string::npos) return PackagedKind::kMailDatabase;
  if (lower.find(".zip") == std::string::npos) return PackagedKind::kPlainFile;
  return PackagedKind::kNestedArchive;
}

// "data\total.mdb" of the exam system decides whether packages go straight
// into the examinee folder (contract 45) or through the scratch folder.
bool DirectMode(const engine::GradingContext& run, const std::string& total_path) {
  auto total = db::Database::Open(total_path, {});
  auto contract = total->OpenRecordset("select C_datacode from tbl_contract where C_datacode='45'");
  // One row is enough to show that contract 45 is present; the field itself is not read.
  bool direct = !contract->Eof();
  contract->Close();
  total->Close();
  return direct;
}

class PackageMerger {
 public:
  PackageMerger(const engine::GradingContext& run, MessageSink& sink, std::int32_t question_no)
      : run_(run),
        platform_(run.platform),
        sink_(sink),
        question_no_(question_no),
        examinee_(ExamineeFolderPath(run)),
        scratch_(examinee_ + kScratchFolder),
        zip_(run.platform, run.log, run.settings.Get(runtime::key::kAnsiCodePage)) {
    // One confinement serves both routes, because the scratch folder lies inside the examinee
    // folder.
    zip_.SetConfinement(examinee_);
    long limit = run.settings.GetInt(runtime::key::kMaxPackageBytes);
    // The sign is tested before the cast, since -1 would otherwise become a huge unsigned budget;
    // zero and negative settings both give 0.
    zip_.SetByteBudget(limit > 0 ? static_cast<std::uint64_t>(limit) : 0);
  }

  void Run(const std::string& name) {
    const std::string total_path = platform_.ProgramFolder() + "/../data/total.mdb";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      sink_.YieldToMessages();
      zip_.SetArchivePath(examinee_ + name);
      run_.log.WriteScoreLog(textnum::logcode::kGenerationTrace, total_path + " fCreateEndFile");
      if (DirectMode(run_, total_path)) {
        run_.log.WriteScoreLog(textnum::logcode::kPackagingTrace, "False fCreateEndFile");
        zip_.SetDestination(examinee_);
        zip_.SetKeepFolders(true);
        // The direct route ends after this one extraction whatever it returns. Nothing is sorted
        // by kind here, so an "ie.dat" is not appended to the examinee's file.
        Extract();
        return;
      }
      switch (ScratchAttempt()) {
        case Outcome::kDone:
          return;
        case Outcome::kNoArchive:
          RemoveScratch();
          sink_.ShowInformation("评分", "生成数据过程中出现错误，请按F2键继续生成结果文档！");
          return;
        case Outcome::kEmpty:
          // Leaves only the switch, so the loop goes on; the scratch folder stays for the next
          // attempt to reuse.
          break;
      }
    }
    RemoveScratch();
    run_.log.WriteGradingLog("无法解开程序包");
  }

 private:
  enum class Outcome { kDone, kNoArchive, kEmpty };

  // A result above 0 means failure. Any other result clears the stored text, so a later trace line
  // cannot repeat the reason of an earlier attempt.
  int Extract() {
    int result = zip_.Extract();
    pending_error_ = result > 0 ? zip_.LastError() : std::string();
    return result;
  }

  // A scratch folder that is a link (left by someone else) is replaced by a
  // real folder, so that unpacking and the final removal stay inside E.
  void PrepareScratch() {
    if (platform_.IsSymlink(scratch_)) {
      runtime::NoteFailure(run_.log, platform_.RemoveFile(scratch_), "PrepareScratch");
    }
    // Once a link has been removed nothing is left at the path, so this test then creates the real
    // folder.
    if (!platform_.FolderExists(scratch_)) {
      runtime::NoteFailure(run_.log, platform_.CreateFolders(scratch_), "PrepareScratch");
    }
  }

  void RemoveScratch() {
    // A link is removed as a file, so the recursive removal below is not applied to the folder it
    // points to.
    if (platform_.IsSymlink(scratch_)) {
      runtime::NoteFailure(run_.log, platform_.RemoveFile(scratch_), "RemoveScratch");
    } else if (platform_.FolderExists(scratch_)) {
      runtime::NoteFailure(run_.log, platform_.RemoveFolder(scratch_, true), "RemoveScratch");
    }
  }

  Outcome ScratchAttempt() {
    PrepareScratch();
    zip_.SetDestination(scratch_);
    // Dropping the folders brings a packaged "data/outlook.mdb" out as "outlook.mdb" at the top
    // level, where the listing below looks for it.
    zip_.SetKeepFolders(false);
    run_.log.WriteScoreLog(textnum::logcode::kGenerationTrace, "False fCreateEndFile");
    Extract();
    sink_.YieldToMessages();
    run_.log.WriteScoreLog(textnum::logcode::kGenerationTrace, pending_error_ + "qmt1");
    // The outcome rests on what is on disk, not on the extractor's result: without the archive
    // another attempt is pointless, while an empty scratch folder is worth a retry.
    if (!platform_.FileExists(zip_.ArchivePath())) return Outcome::kNoArchive;
    run_.log.WriteScoreLog(textnum::logcode::kGenerationTrace, pending_error_ + "qmt2");
    const std::vector<std::string> files =
        ListMatchingFiles(run_.platform, run_.log, scratch_, "", "");
    if (files.empty()) return Outcome::kEmpty;
    // The names were collected before the first file is treated, so whatever a nested archive
    // unpacks into the scratch folder is not treated as a packaged file in its turn.
    for (const std::string& file : files) Treat(file);
    RemoveScratch();
    return Outcome::kDone;
  }

  void Treat(const std::string& file) {
    const std::string unpacked = scratch_ + "/" + file;
    switch (KindOf(file)) {
      case PackagedKind::kAppendLines:
        AppendLines(unpacked, examinee_ + file);
        break;
      case PackagedKind::kMailDatabase:
        // The question number keeps the mail databases of several questions apart: question 12
        // gets "outlook12.mdb".
        PlaceCopy(unpacked, examinee_ + "outlook" + std::to_string(question_no_) + ".mdb");
        break;
      case PackagedKind::kPlainFile:
        PlaceCopy(unpacked, examinee_ + file);
        break;
      case PackagedKind::kNestedArchive:
        zip_.SetArchivePath(unpacked);
        zip_.SetDestination(scratch_);
        // Folders are kept here, unlike in the outer unpacking, because accounting databases share
        // the name "ufdata.mdb" and differ only by folder.
        zip_.SetKeepFolders(true);
        if (Extract() <= 0) MergeExamineeDatabase(run_, sink_, scratch_ + "/", "ufdata.mdb");
        break;
    }
  }

  void AppendLines(const std::string& from, const std::string& to) {
    if (!IsInsideFolder(platform_, examinee_, to)) {
      run_.log.WriteGradingLog("无法生成结果文档！" + to);
      return;
    }
    auto bytes = platform_.ReadFile(from);
    if (!bytes) return;
    std::string appended;
    // Each line is given CR LF whatever it ended with, so "appended too\n" is added as "appended
    // too\r\n".
    for (const std::string& line : SplitRawLines(*bytes)) appended += line + "\r\n";
    runtime::NoteFailure(run_.log, platform_.AppendFile(to, appended), "AppendLines");
  }

  // Replaces `to` by a copy of `from`; a link at `to` is removed, not followed.
  void PlaceCopy(const std::string& from, const std::string& to) {
    // The old file goes before the copy is made, so that a failed copy leaves nothing at the
    // target and cannot pass for the finished document.
    if (platform_.IsSymlink(to) || platform_.FileExists(to)) {
      runtime::NoteFailure(run_.log, platform_.RemoveFile(to), "PlaceCopy");
    }
    if (IsInsideFolder(platform_, examinee_, to)) {
      runtime::NoteFailure(run_.log, platform_.CopyFile(from, to, true), "PlaceCopy");
    }
    platform_.Sleep(std::chrono::milliseconds(100));
    // This one test reports both a copy that failed and one that was skipped because the target
    // lies outside the examinee folder.
    if (!platform_.FileExists(to)) {
      std::string name = to.substr(examinee_.size());
      run_.log.WriteGradingLog("无法生成结果文档！" + name);
    }
  }

  const engine::GradingContext& run_;
  platform::Platform& platform_;
  MessageSink& sink_;
  std::int32_t question_no_;
  // Must be declared before scratch_, which is built from it, as members are initialised in
  // declaration order. Names are appended directly, so the path has to end in a separator.
  const std::string examinee_;
  const std::string scratch_;
  ZipExtractor zip_;
  std::string pending_error_;
};

}  // namespace

void MergeResultPackage(const engine::GradingContext& run, MessageSink& sink,
                        const std::string& name, std::int32_t question_no) {
  // The merger lives for this call only, so no extractor state or error text carries over to the
  // next package.
  PackageMerger(run, sink, question_no).Run(name);
}

std::vector<std::string> ListMatchingFiles(const platform::FileSystem& files, runtime::RunLog& log,
                                           const std::string& folder, const std::string& prefix,
                                           const std::string& suffix) {
  try {
    return MatchingPlainFiles(files, folder, prefix, suffix);
  } catch (const std::exception& error) {
    // A failed listing looks to the caller like an empty folder; in a scratch attempt it therefore
    // leads to a retry.
    log.WriteScoreLog(textnum::err::kPathFileAccess,
                      std::string(error.what()) + " 来自RETRUNFILE()");
    return {};
  }
}

void WriteWholeFile(platform::FileSystem& files, runtime::RunLog& log,
                    const std::vector<unsigned char>& bytes, const std::string& path) {
  // Copied by length, so zero bytes inside an archive do not cut the content short.
  std::string content(bytes.begin(), bytes.end());
  if (const platform::Status written = files.WriteFile(path, content); !written) {
    log.WriteScoreLog(
        textnum::logcode::kGenerationTrace,
        platform::WithReason(
            textnum::err::Description(textnum::err::kPathFileAccess) + "错误来自binarytofile",
            written));
  }
}

}  // namespace pingfen::answers
