// The two ways a run ends towards the exam shell: the hand-in ("交卷", the
// score line with message 2025) and the return ("返回", message 2026). Both
// put their text on the clipboard first and send the message synchronously,
// so the shell reads the clipboard while it handles the message.
#pragma once

#include <functional>
#include <string>

namespace pingfen::session {
struct Session;
}

namespace pingfen::runcontrol {

inline constexpr const char* kShellWindowTitle = "KRScore";
inline constexpr int kHandInMessage = 2025;
inline constexpr int kReturnMessage = 2026;

// Receives the clipboard text as well, before the shell is told: a window
// run puts it on the desktop clipboard too.
using ClipboardMirror = std::function<void(const std::string& text)>;

// Closes the databases, hands "交卷|" + ScoreLine to the shell. In a
// command-line run the process then ends (ProcessEnd(0) is thrown); in the
// manual mode it returns so the start form can take the next examinee.
void HandIn(session::Session& session, const ClipboardMirror& desktop_clipboard = nullptr);

// Closes the databases and hands "返回" to the shell; the process ends,
// also in the manual mode.
void ReturnToExam(session::Session& session, const ClipboardMirror& desktop_clipboard = nullptr);

}  // namespace pingfen::runcontrol
