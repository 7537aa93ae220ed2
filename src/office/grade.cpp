/*
 * Turns a check list into a score, verdicts and notes. GradeChecks walks the checks in order,
 * opens a file when a check first names it and keeps the loaded model in a map for later checks. A
 * file that cannot be used gets one note, from ProblemNote or from a kind mismatch, and that note
 * fails the checks on it; otherwise GradeCheck runs the check's own grade function. An empty note
 * means a pass at each step, so a grade function must return text for a failure.
 */
#include "office/grade.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "office/check_kinds.h"
#include "office/grade_common.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using textnum::EqualsNoCase;

}  // namespace

std::string GradeCheck(const LoadedDocument& doc, const Check& check) {
  // A family of kUnknown fits documents of every kind.
  if (check.kind->family != Kind::kUnknown && check.kind->family != doc.kind) {
    return "评分约定有误：检查项“" + check.words[0] + "”不适用于" +
           KindName(doc.kind, doc.format == Format::kOdf);
  }
  // exists: the document was read.
  const std::string note = check.kind->grade ? check.kind->grade(doc, check.words) : "";
  // An author error is returned even for a negated check; inverting it would turn a misapplied
  // check into a pass.
  if (!check.negated || note.starts_with(kAuthorErrorPrefix)) return note;
  // Negation swaps the outcomes: a failure note becomes "", and a pass becomes the NegatedNote.
  return note.empty() ? NegatedNote(*check.kind, check.words) : "";
}

std::string ProblemNote(const std::string& file, Problem problem, Kind expected) {
  const std::string f = "文件" + file;
  switch (problem) {
    case Problem::kNone:
      return "";
    case Problem::kMissing:
      return "考生文件夹中没有文件" + file;
    case Problem::kLink:
      return f + "是指向别处的链接，不是考生文件夹中的文件，无法评分";
    case Problem::kNotRegular:
      return f + "不是普通文件，无法评分";
    case Problem::kEncrypted:
      return f + "设置了密码，无法评分";
    case Problem::kLegacy:
      return f + "是旧版格式（.doc/.xls/.ppt），不是要求的" +
             KindName(expected, FileExtension(file).starts_with("od"));
    case Problem::kNotPackage:
      return f + "不是" + KindName(expected, FileExtension(file).starts_with("od")) + "，无法评分";
    case Problem::kTooLarge:
    case Problem::kTooManyEntries:
      return f + "过大或内容过多，无法评分";
    case Problem::kDtd:
      return f + "含有不允许的DTD声明，无法评分";
    case Problem::kTooDeep:
      return f + "的结构嵌套过深，无法评分";
    // Problem values without a case of their own are reported as a damaged file.
    default:
      return f + "已损坏，无法打开";
  }
}

GradeResult GradeChecks(const CheckList& list, const DocumentOpener& open, double share) {
  GradeResult result;
  std::map<std::string, LoadedDocument> documents;
  std::map<std::string, std::string> file_notes;
  double total = 0, passed = 0;
  for (const Check& check : list.checks) {
    total += check.weight;
    auto it = documents.find(check.file);
    if (it == documents.end()) {
      LoadedDocument doc = open(check.file);
      const Kind expected = ExpectedKind(check.file);
      std::string note = ProblemNote(check.file, doc.problem, expected);
      const bool odf_name = FileExtension(check.file).starts_with("od");
      // A readable file may still not be what its name promises: OOXML content named x.odt has
      // odf_name true but another format. Names with no expected kind skip this test.
      if (note.empty() && expected != Kind::kUnknown &&
          (doc.kind != expected || (doc.format == Format::kOdf) != odf_name)) {
        note = "文件" + check.file + "不是" + KindName(expected, odf_name) + "，无法评分";
      }
      if (!note.empty()) {
        file_notes[check.file] = note;
        result.notes.push_back(note);
      }
      // Stored even when the file has a problem, so later checks neither open it again nor repeat
      // its note.
      it = documents.emplace(check.file, std::move(doc)).first;
    }
    Verdict verdict;
    // Points into list.checks, so the list must outlive the result.
    verdict.check = &check;
    auto note = file_notes.find(check.file);
    if (note != file_notes.end()) {
      verdict.note = note->second;
    } else {
      verdict.note = GradeCheck(it->second, check);
      verdict.passed = verdict.note.empty();
      if (verdict.note.starts_with(kAuthorErrorPrefix)) {
        // The author's mistake, not the examinee's: a neutral note for the
        // examinee (once), the detail for the log.
        result.author_errors.push_back(verdict.note);
        if (result.author_errors.size() == 1) result.notes.push_back(kAuthorErrorNote);
      } else if (!verdict.passed) {
        result.notes.push_back(verdict.note);
      }
    }
    if (verdict.passed) passed += check.weight;
    result.verdicts.push_back(std::move(verdict));
  }
  // With a share of 10 and weights 2 and 3, passing just the first gives 10 * 2 / 5 = 4. A total
  // of zero, as for an empty list, scores 0.
  result.score = total > 0 ? share * passed / total : 0;
  result.documents = std::move(documents);
  return result;
}

}  // namespace pingfen::office
