#include "runcontrol/hand_in.h"

#include "session/session.h"
#include "textnum/error.h"

namespace pingfen::runcontrol {
namespace {

void CloseGradingDb(std::unique_ptr<db::Database>& grading_db) {
  try {
    if (grading_db) grading_db->Close();
  } catch (const textnum::Error&) {
    // Already closed or broken: the sequence goes on regardless.
  }
  grading_db.reset();
}

// Clipboard text and message with the thread raised to time-critical, as the
// shell expects the answer to come at once. Every step ignores its failure.
void NotifyShell(platform::Platform& platform, const std::string& clipboard_text, int message,
                 const ClipboardMirror& desktop_clipboard) {
  platform.ClearClipboard();
  const int saved_priority = platform.GetThreadPriority();
  platform.SetThreadPriority(platform::kThreadPriorityTimeCritical);
  platform.SetClipboardText(clipboard_text);
  if (desktop_clipboard) desktop_clipboard(clipboard_text);
  platform.SendWindowMessage(kShellWindowTitle, message, 0, 0);
  platform.SetThreadPriority(saved_priority);
}

}  // namespace

void HandIn(session::Session& session, const ClipboardMirror& desktop_clipboard) {
  CloseGradingDb(session.grading_db);
  NotifyShell(session.platform, "交卷|" + session.context.score_line, kHandInMessage,
              desktop_clipboard);
  if (!session.context.manual_mode) throw textnum::ProcessEnd(0);
}

void ReturnToExam(session::Session& session, const ClipboardMirror& desktop_clipboard) {
  CloseGradingDb(session.grading_db);
  NotifyShell(session.platform, "返回", kReturnMessage, desktop_clipboard);
  throw textnum::ProcessEnd(0);
}

}  // namespace pingfen::runcontrol
