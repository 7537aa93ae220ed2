/*
 * Joins title and text with a colon into one record: title "A" and text "B" are logged as "A:B".
 */
#include "answers/message_sink.h"

#include <string>

#include "runtime/run_log.h"
#include "textnum/error.h"

namespace pingfen::answers {

void RunLogMessageSink::ShowInformation(std::string_view title, std::string_view text) {
  log_.WriteScoreLog(textnum::logcode::kGenerationTrace,
                     std::string(title) + ":" + std::string(text));
}

}  // namespace pingfen::answers
