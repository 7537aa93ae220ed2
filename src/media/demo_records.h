// What the demonstration needs from the paper: the record number and type
// name of a question (grading database) and its text (question bank).
#pragma once

#include <string>
#include <string_view>

namespace pingfen::platform {
class FileSystem;
}
namespace pingfen::runtime {
class RunLog;
}

namespace pingfen::media {

// Reads I_RecNo and the type's C_TestStyle (Null gives "") of question
// `question_no` from the grading folder's "Analysis.mdb" (letter case of
// the file name not significant). False when there is no such row; on an
// error also logs (code 4) demo_text::kLogRecNo + description.
bool ReadDemoRecord(const platform::FileSystem& files, runtime::RunLog& log,
                    const std::string& grading_folder, int question_no, std::string& rec_no,
                    std::string& type_name);

// The rich text M_Title of the question in the grading folder's question
// bank "pbase.mdb", opened with `password`. "" for a non-numeric number, a
// Null text or any error.
std::string GetQuestionTitle(const platform::FileSystem& files, const std::string& grading_folder,
                             const std::string& password, std::string_view question_no);

}  // namespace pingfen::media
