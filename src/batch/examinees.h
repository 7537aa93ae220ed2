// Which examinees a batch grades: found in a base folder as the start form
// finds them, or read from a list. Every examinee that cannot be graded is
// kept with its reason, so that the score sheet names it.
#pragma once

#include <string>
#include <vector>

#include "batch/examinee_result.h"
#include "platform/status.h"

namespace pingfen::platform {
class FileSystem;
}
namespace pingfen::runtime {
class Settings;
}

namespace pingfen::batch {

struct RejectedExaminee {
  std::string admission_no;
  std::string reason;
};

struct ExamineeSet {
  std::vector<Examinee> examinees;
  std::vector<RejectedExaminee> rejected;
  std::vector<std::string> notes;  // what an operator should know (duplicates dropped, ...)
};

// The examinees of `base`: the admission numbers of sysdata/client.mdb
// when it lists any, otherwise one per examinee folder ("<number>.bak");
// for each number the start form's proposals, where a folder counts for
// the longest number its name begins with (so 100 never takes 1001.bak).
// Rejected: no or several examinee or grading folders, a folder that is a
// symbolic link, names the silent command line cannot carry.
ExamineeSet DiscoverExaminees(const platform::FileSystem& files, const runtime::Settings& settings,
                              const std::string& base);

// The examinees of a CSV list (admission number, examinee folder, grading
// folder; an optional header row). Relative folders are taken from
// `list_folder`.
ExamineeSet ReadExamineeList(const std::string& csv_text, const std::string& list_folder);

// Keeps the examinees whose numbers `only` names, in the set's order;
// numbers of `only` found nowhere are rejected.
void KeepOnly(ExamineeSet& set, const std::vector<std::string>& only);

// Same admission number twice: once when both name the same folders
// (noted), rejected when they do not; a folder that two numbers name is
// rejected for both.
void RejectDuplicates(ExamineeSet& set);

// Whether the silent command line can carry the examinee; when it cannot
// (a comma, blanks at either end, an empty field), EINVAL with the reason
// the batch records as the message.
platform::Status CheckCommandLine(const Examinee& examinee);

}  // namespace pingfen::batch
