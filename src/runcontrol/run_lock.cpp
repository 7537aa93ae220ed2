/*
 * Locks the grading and exchange folders in one request and turns a refusal into an operator
 * message. The same text goes to the score log and into the returned status, and on success the
 * session owns the lock.
 */
#include "runcontrol/run_lock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/platform.h"
#include "runtime/settings.h"
#include "session/session.h"
#include "textnum/error.h"

namespace pingfen::runcontrol {

platform::Status LockRunFolders(session::Session& session, LockWait wait) {
  const std::string grading_folder = session.context.grading_folder;
  const std::string exchange_folder = session.ExchangeFolder();
  // A negative setting counts as 0, which means no waiting and selects the "try again later" text
  // below.
  const long seconds =
      wait == LockWait::kNoWait
          ? 0L
          : std::max(0L, session.settings.GetInt(runtime::key::kRunLockTimeoutSeconds));
  platform::FolderLockResult result = session.platform.LockFolders(
      {grading_folder, exchange_folder}, std::chrono::seconds(seconds));
  if (result.lock) {
    session.run_lock = std::move(result.lock);
    return {};
  }
  // An empty exchange_folder in the context means the program folder is standing in, so the
  // message names that one.
  const std::string which = (result.folder == grading_folder           ? "评分文件夹"
                             : session.context.exchange_folder.empty() ? "程序文件夹"
                                                                       : "评分交换文件夹") +
                            std::string(" ") + result.folder;
  std::string text = result.failure != platform::FolderLockFailure::kTimedOut
                         ? "无法锁定" + which + ": " + result.detail
                     : seconds == 0 ? which + " 正被另一个评分程序使用,请稍后再评分"
                                    : which + " 正被另一个评分程序使用,等待" +
                                          std::to_string(seconds) + "秒后未能评分";
  session.log.WriteScoreLog(textnum::logcode::kRunLockFailed, text);
  // Only a time-out means another run holds the folder; other failures become EIO and carry the
  // platform's detail.
  const bool busy = result.failure == platform::FolderLockFailure::kTimedOut;
  return platform::Status::Failure(busy ? EBUSY : EIO, result.folder, text);
}

}  // namespace pingfen::runcontrol
