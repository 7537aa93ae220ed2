// The user's desktop: top-level windows and their messages, the clipboard
// and the keyboard layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pingfen::platform {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // ---- top-level windows and messages ------------------------------------
  // True when a window with exactly this title listens.
  virtual bool WindowExists(const std::string& title) const = 0;
  // Sends message `msg` to the window and waits for its answer (bounded by
  // the message time-out setting). False when no window or no answer in
  // time. PostWindowMessage does not wait: true once the message is handed
  // to the window.
  virtual bool SendWindowMessage(const std::string& title, int msg, long wparam, long lparam) = 0;
  virtual bool PostWindowMessage(const std::string& title, int msg, long wparam, long lparam) = 0;
  // Process id owning the window; 0 when none.
  virtual int WindowOwnerProcess(const std::string& title) const = 0;
  // Process id of the first running instance of the window class (office
  // suite main windows); 0 when none.
  virtual int FindWindowClassProcess(const std::string& window_class) const = 0;
  // Whether a window of any of the classes runs, with one look at the
  // processes for all of them where the platform can.
  virtual bool AnyWindowClassRuns(const std::vector<std::string>& window_classes) const {
    for (const std::string& window_class : window_classes) {
      if (FindWindowClassProcess(window_class) != 0) return true;
    }
    return false;
  }

  // ---- clipboard ---------------------------------------------------------
  // Only the hand-in and the return write it; nothing uses it as scratch
  // space. Clearing an absent clipboard succeeds; a write replaces the text
  // atomically. GetClipboardText: nullopt when there is none.
  virtual bool ClearClipboard() = 0;
  virtual bool SetClipboardText(const std::string& utf8) = 0;
  virtual std::optional<std::string> GetClipboardText() const = 0;

  // ---- keyboard ----------------------------------------------------------
  // Keyboard layout ids as Windows numbers them (0x0804 Chinese).
  virtual std::uint32_t CurrentKeyboardLayout() const = 0;
  virtual bool ActivateKeyboardLayout(std::uint32_t layout) = 0;
};

}  // namespace pingfen::platform
