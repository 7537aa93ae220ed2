// How the demonstration retrieval talks to the person at the screen. The
// results window shows message boxes and keeps repainting while the player
// runs; tests record the messages.
#pragma once

#include <string_view>

namespace pingfen::media {

enum class MessageIcon { kError, kInformation };

class DemoMessageSink {
 public:
  virtual ~DemoMessageSink() = default;
  // A message box with one OK button.
  virtual void ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) = 0;
  // Lets the window's message loop run while the player is open.
  virtual void YieldToMessages() {}
};

}  // namespace pingfen::media
