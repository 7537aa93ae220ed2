#include "runtime/failure_note.h"

#include <string>

#include "textnum/error.h"

namespace pingfen::runtime {

bool NoteFailure(RunLog& log, const platform::Status& status, std::string_view source) {
  if (status.ok()) return true;
  log.WriteScoreLog(textnum::err::kPathFileAccess,
                    platform::WithReason(textnum::err::Description(textnum::err::kPathFileAccess) +
                                             "错误来自" + std::string(source),
                                         status));
  return false;
}

}  // namespace pingfen::runtime
