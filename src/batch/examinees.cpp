/*
 * Builds the set of examinees to grade, from a base folder (DiscoverExaminees) or from a CSV list
 * (ReadExamineeList). Both put usable entries into `examinees` and the others, with a reason, into
 * `rejected`, and both admit only what CheckCommandLine finds can be passed on a grading command
 * line. KeepOnly and RejectDuplicates then work on a filled set. RejectDuplicates compares only
 * the examinees still in it, so running KeepOnly first also narrows what counts as a conflict.
 */
#include "batch/examinees.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include "batch/batch_worker.h"
#include "batch/csv.h"
#include "manualstart/start_folders.h"
#include "platform/platform.h"
#include "runcontrol/command_line.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::batch {
namespace {

constexpr std::size_t kListFields = 3;

// The admission number of an examinee folder's name: the text before its
// first ".".
std::string NumberOfExamineeFolder(const std::string& name) {
  // "1001.bak" gives "1001"; a name without "." is returned whole, and one that starts with "."
  // gives an empty text, which the caller skips.
  return name.substr(0, name.find('.'));
}

std::vector<std::string> NumbersFromFolders(const std::vector<platform::DirEntry>& entries) {
  std::vector<std::string> numbers;
  for (const platform::DirEntry& entry : entries) {
    // Symbolic links are let through here so that DiscoverExaminees can reject the examinee with a
    // reason instead of leaving the number out.
    if (entry.name == "." || entry.name == ".." || !(entry.is_folder || entry.is_symlink)) continue;
    if (!manualstart::IsExamineeFolderName(entry.name)) continue;
    const std::string number = NumberOfExamineeFolder(entry.name);
    if (!number.empty()) numbers.push_back(number);
  }
  // unique removes only neighbours, so the sort has to come first; it also fixes the order of the
  // examinees.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// Without a "/" find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is returned.
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The longest of `numbers` that `name` begins with.
std::string OwnerOf(const std::string& name, const std::vector<std::string>& numbers) {
  // With numbers 12 and 123, the name "123.bak" begins with both and belongs to 123. The result is
  // empty when no number fits.
  std::string owner;
  for (const std::string& number : numbers) {
    if (number.size() > owner.size() && manualstart::NameBeginsWith(name, number)) owner = number;
  }
  return owner;
}

// Only the first field is looked at, trimmed and with ASCII letters in lower case, so " Admission
// Number " counts as a header.
bool IsHeader(const std::vector<std::string>& fields) {
  if (fields.empty()) return false;
  const std::string first = textnum::ToLowerAscii(textnum::Trim(fields[0]));
  return first == "准考证号" || first == "考号" || first == "admission number" ||
         first == "admission_no";
}

std::string Absolute(const std::string& folder, const std::string& list_folder) {
  // An empty folder stays empty, so CheckCommandLine still reports it; joined to the list's folder
  // it would look like a real path.
  if (folder.empty() || folder[0] == '/' || list_folder.empty()) return folder;
  return list_folder + "/" + folder;
}

}  // namespace

// Tests by a round trip: the command line is built, split at the commas again, and must give back
// the same three values in their places. The checks before it catch the common cases to give a
// more exact reason.
platform::Status CheckCommandLine(const Examinee& examinee) {
  const auto refused = [](std::string reason) {
    return platform::Status::Failure(EINVAL, "", std::move(reason));
  };
  for (const std::string* field :
       {&examinee.admission_no, &examinee.examinee_folder, &examinee.grading_folder}) {
    if (field->empty()) return refused("准考证号或文件夹为空");
    if (textnum::Trim(*field) != *field)
      return refused("准考证号或文件夹名首尾有空白,评分命令行无法传递: " + *field);
    if (field->find(',') != std::string::npos)
      return refused("准考证号或文件夹名含逗号,评分命令行无法传递: " + *field);
  }
  try {
    const std::vector<std::string> fields =
        runcontrol::SplitFields(SilentCommandLine(examinee), ",");
    // A value that is changed or split on the way shows up as a wrong count or a difference. An
    // Error thrown by the round trip ends in the same general refusal below.
    if (fields.size() == 5 && fields[1] == examinee.examinee_folder &&
        fields[2] == examinee.grading_folder && fields[3] == examinee.admission_no)
      return {};
  } catch (const textnum::Error&) {
  }
  return refused("准考证号或文件夹名无法用评分命令行传递");
}

ExamineeSet DiscoverExaminees(const platform::FileSystem& files, const runtime::Settings& settings,
                              const std::string& base) {
  ExamineeSet set;
  const std::vector<platform::DirEntry> entries = files.ListFolder(base);
  // The client's numbers come first; folder names are used only when it gives none, and the note
  // is added only when the database file exists.
  std::vector<std::string> numbers = manualstart::ReadClientAdmissionNumbers(files, settings, base);
  if (numbers.empty()) {
    if (files.FileExists(base + "/sysdata/client.mdb"))
      set.notes.push_back(
          "sysdata/client.mdb 中没有可用的准考证号,按考生文件夹(<考号>.bak)查找考生");
    numbers = NumbersFromFolders(entries);
  }
  std::set<std::string> seen;
  for (const std::string& number : numbers) {
    // Tested before the empty check, so several blank numbers of the same text give one rejection
    // and a note for each repeat.
    if (!seen.insert(number).second) {
      set.notes.push_back("准考证号 " + number + " 重复出现,只评一次");
      continue;
    }
    if (textnum::Trim(number).empty()) {
      set.rejected.push_back({number, "准考证号为空"});
      continue;
    }
    const manualstart::FolderProposal proposal = manualstart::ProposeFolders(entries, base, number);
    std::vector<std::string> examinee_folders, grading_folders, links;
    for (const std::string& path : proposal.folders) {
      const std::string name = BaseName(path);
      // Proposals for 12 may include folders of 123; without this test they would make 12's
      // folders look ambiguous.
      if (OwnerOf(name, numbers) != number) continue;  // a longer number's folder
      const bool examinee = manualstart::IsExamineeFolderName(name);
      if (!examinee && !manualstart::IsGradingFolderName(name)) continue;
      // A link goes into neither folder list, so it can't be graded by mistake, but its name is
      // kept for the reason.
      if (files.IsSymlink(path)) {
        links.push_back(name);
        continue;
      }
      (examinee ? examinee_folders : grading_folders).push_back(path);
    }
    std::string reason;
    // Links are reported first: a linked folder is missing from the lists below, and "no folder"
    // would be the wrong message for it.
    if (!links.empty()) {
      reason = "文件夹是符号链接,不跟随: " + Joined(links);
    } else if (examinee_folders.empty()) {
      reason = "没有考生文件夹(" + number + "….bak)";
    } else if (grading_folders.empty()) {
      reason = "没有评分文件夹(" + number + "…,名称中无“.”)";
    } else if (examinee_folders.size() > 1) {
      reason = "考生文件夹不唯一: " + Joined(examinee_folders);
    } else if (grading_folders.size() > 1) {
      reason = "评分文件夹不唯一: " + Joined(grading_folders);
    }
    Examinee examinee{number, examinee_folders.empty() ? "" : examinee_folders[0],
                      grading_folders.empty() ? "" : grading_folders[0]};
    // Reached with an empty reason only when there is exactly one folder of each kind. A success
    // must have an empty message, since the next line takes any text for a rejection.
    if (reason.empty()) reason = CheckCommandLine(examinee).message();
    if (!reason.empty()) {
      set.rejected.push_back({number, reason});
    } else {
      set.examinees.push_back(std::move(examinee));
    }
  }
  return set;
}

ExamineeSet ReadExamineeList(const std::string& csv_text, const std::string& list_folder) {
  ExamineeSet set;
  std::vector<CsvRow> rows = ParseCsv(csv_text);
  // Only the first row can be a header. Each row carries its own line number, so removing one
  // doesn't shift the lines named in the reasons.
  if (!rows.empty() && IsHeader(rows.front().fields)) rows.erase(rows.begin());
  for (const CsvRow& row : rows) {
    // An empty cell still counts as a column, so "1001,,x" passes here and is refused by
    // CheckCommandLine for its empty folder.
    if (row.fields.size() != kListFields) {
      set.rejected.push_back(
          {row.fields.empty() ? "" : row.fields[0],
           "名单第" + std::to_string(row.line) + "行应有三列(准考证号,考生文件夹,评分文件夹)"});
      continue;
    }
    Examinee examinee{row.fields[0], Absolute(row.fields[1], list_folder),
                      Absolute(row.fields[2], list_folder)};
    if (const platform::Status carried = CheckCommandLine(examinee); !carried) {
      set.rejected.push_back({examinee.admission_no,
                              "名单第" + std::to_string(row.line) + "行: " + carried.message()});
      continue;
    }
    set.examinees.push_back(std::move(examinee));
  }
  return set;
}

// Examinees and rejections with a wanted number stay in their order. A wanted number found in
// neither is added as a rejection, once even if it is asked for twice. An empty `only` removes
// every examinee and rejection; the notes are left alone.
void KeepOnly(ExamineeSet& set, const std::vector<std::string>& only) {
  const std::set<std::string> wanted(only.begin(), only.end());
  std::set<std::string> found;
  std::vector<Examinee> kept;
  for (Examinee& examinee : set.examinees) {
    if (!wanted.count(examinee.admission_no)) continue;
    found.insert(examinee.admission_no);
    kept.push_back(std::move(examinee));
  }
  set.examinees = std::move(kept);
  std::vector<RejectedExaminee> rejected;
  for (RejectedExaminee& r : set.rejected) {
    if (wanted.count(r.admission_no)) {
      found.insert(r.admission_no);
      rejected.push_back(std::move(r));
    }
  }
  set.rejected = std::move(rejected);
  std::set<std::string> reported;
  for (const std::string& number : only) {
    if (!found.count(number) && reported.insert(number).second)
      set.rejected.push_back({number, "没有找到该考生"});
  }
}

void RejectDuplicates(ExamineeSet& set) {
  // Both maps hold positions in set.examinees, so nothing may be moved or removed until all
  // reasons are known.
  std::map<std::string, std::vector<std::size_t>> by_number, by_folder;
  for (std::size_t i = 0; i < set.examinees.size(); ++i) {
    const Examinee& e = set.examinees[i];
    by_number[e.admission_no].push_back(i);
    by_folder[e.examinee_folder].push_back(i);
    // An entry whose two folders are the same is listed once under that folder.
    if (e.grading_folder != e.examinee_folder) by_folder[e.grading_folder].push_back(i);
  }
  std::map<std::size_t, std::string> reasons;
  std::set<std::size_t> dropped;
  for (const auto& [number, indices] : by_number) {
    if (indices.size() < 2) continue;
    const Examinee& first = set.examinees[indices[0]];
    bool same = true;
    for (std::size_t i : indices) {
      const Examinee& e = set.examinees[i];
      same = same && e.examinee_folder == first.examinee_folder &&
             e.grading_folder == first.grading_folder;
    }
    // Exact repeats keep their first entry and lose the others with a note. If the folders differ,
    // nothing tells which entry is right, so all of them are rejected.
    if (same) {
      set.notes.push_back("准考证号 " + number + " 重复出现,只评一次");
      dropped.insert(indices.begin() + 1, indices.end());
    } else {
      for (std::size_t i : indices) reasons[i] = "准考证号重复,且对应不同的文件夹";
    }
  }
  for (const auto& [folder, indices] : by_folder) {
    // Counts distinct numbers, not entries, so a repeated row is no conflict with itself.
    std::set<std::string> numbers;
    for (std::size_t i : indices) numbers.insert(set.examinees[i].admission_no);
    if (numbers.size() < 2) continue;
    for (std::size_t i : indices) {
      // A reason given for a repeated number is kept over this one.
      if (!reasons.count(i)) reasons[i] = "文件夹被多个考生共用: " + folder;
    }
  }
  std::vector<Examinee> kept;
  for (std::size_t i = 0; i < set.examinees.size(); ++i) {
    // Tested before the reasons, so a repeat gets no rejection of its own. With 1001 listed twice
    // and 1002 once, all using folder A, the second 1001 disappears, while the first 1001 and 1002
    // are each rejected once for sharing A.
    if (dropped.count(i)) continue;
    if (auto found = reasons.find(i); found != reasons.end()) {
      set.rejected.push_back({set.examinees[i].admission_no, found->second});
    } else {
      kept.push_back(std::move(set.examinees[i]));
    }
  }
  set.examinees = std::move(kept);
}

}  // namespace pingfen::batch
