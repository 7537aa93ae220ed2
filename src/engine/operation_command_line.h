// The grader command line. After the program name comes one argument whose
// fields are separated by the grave accent (`):
//
//   target folder ` convention ` share
//   examinee folder ` convention ` share ` judging date ` hand-in date
//                                              (Windows operations, type 4)
//
// The convention goes over unchanged, line breaks included; the share is the
// shortest decimal text of the single. The argument is one argv element of
// the grader process; no shell ever parses it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace pingfen::engine {

inline constexpr char kGraderFieldSeparator = '`';

// The question type whose grader also gets the judging and hand-in dates.
inline constexpr int kWindowsOperationType = 4;

// "folder`convention`share".
std::string GraderArgument(std::string_view folder, std::string_view convention, float share);

// "folder`convention`share`judging date`hand-in date".
std::string WindowsOperationArgument(std::string_view folder, std::string_view convention,
                                     float share, std::string_view judging_date,
                                     std::string_view handin_date);

// The grader program `program` in the program folder. A name that differs
// from the file only in letter case finds the file, as on Windows. nullopt
// when the name would leave the program folder (NamesInsideFolder), names
// the folder itself or names no file at all: such a grader cannot be
// started.
std::optional<std::string> GraderProgramPath(const platform::FileSystem& files,
                                             const std::string& program_folder,
                                             const std::string& program);

}  // namespace pingfen::engine
