// Result-document packages: a question's O_Aimcont holds a zip archive of the
// finished files of the task. The archive is written into the examinee folder
// and unpacked there: plain files replace the examinee's files, line files
// ("ie.dat", "*.spt") are appended to, a mail-client database is copied under
// the question's name, and accounting databases of nested archives are merged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pingfen::engine {
struct GradingContext;
}

namespace pingfen::platform {
class FileSystem;
}

namespace pingfen::runtime {
class RunLog;
}

namespace pingfen::answers {

class MessageSink;

// Scratch folder for unpacking, in the examinee folder.
inline constexpr const char* kScratchFolder = "qmtTemp";

// Unpacks the archive E + `name` (E the examinee folder) and merges its files
// into E, for question `question_no`. Failures go to "pinglog.log" or, for a
// missing archive, to `sink`; a failure to read "total.mdb" throws.
void MergeResultPackage(const engine::GradingContext& run, MessageSink& sink,
                        const std::string& name, std::int32_t question_no);

// The names of the plain files in `folder` matching prefix*suffix, in the
// order the file system lists them.
std::vector<std::string> ListMatchingFiles(const platform::FileSystem& files, runtime::RunLog& log,
                                           const std::string& folder, const std::string& prefix,
                                           const std::string& suffix);

// Writes `bytes` as the whole content of the file `path`; failures are
// logged ("错误来自binarytofile").
void WriteWholeFile(platform::FileSystem& files, runtime::RunLog& log,
                    const std::vector<unsigned char>& bytes, const std::string& path);

}  // namespace pingfen::answers
