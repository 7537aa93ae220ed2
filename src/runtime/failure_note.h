// The record of a failed platform operation that the run carries on after:
// the cleanups and writes whose failure costs one file, not the run.
#pragma once

#include <string_view>

#include "platform/status.h"
#include "runtime/run_log.h"

namespace pingfen::runtime {

// For a failure, writes one KRScore.log record: 75 and the system's text of
// 75 + "错误来自" + `source`, with the reason in parentheses, for example
// `75,"路径/文件访问错误错误来自PlaceCopy (/ks/a.doc: Permission denied (EACCES))"`.
// Nothing for a success. Returns whether `status` is a success. Throws
// RunLogFailure as WriteScoreLog does.
bool NoteFailure(RunLog& log, const platform::Status& status, std::string_view source);

}  // namespace pingfen::runtime
