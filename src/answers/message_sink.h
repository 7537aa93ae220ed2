// How answer generation and result packaging talk to the person at the
// screen. A window run shows message boxes and keeps its window responsive;
// a silent or command-line run has nobody to tell, so the messages go to
// the run log instead.
#pragma once

#include <string_view>

namespace pingfen::runtime {
class RunLog;
}

namespace pingfen::answers {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // An information message box with the given title.
  virtual void ShowInformation(std::string_view title, std::string_view text) = 0;
  // Lets the window's message loop run (long steps call it between items).
  virtual void YieldToMessages() {}
};

// The silent run's sink: every message becomes a WriteScoreLog record (code 1,
// the code of the answer-generation traces).
class RunLogMessageSink : public MessageSink {
 public:
  explicit RunLogMessageSink(runtime::RunLog& log) : log_(log) {}
  void ShowInformation(std::string_view title, std::string_view text) override;

 private:
  runtime::RunLog& log_;
};

}  // namespace pingfen::answers
