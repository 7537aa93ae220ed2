// The one-word replies of the score services and what each one means.
// Comparisons are exact and case-sensitive, in the table's order.
#pragma once

#include <string>

namespace pingfen::upload {

// Pass mark of the upload, in points.
inline constexpr float kPassMark = 60.0f;

enum class ReplyKind {
  kShowReply,    // show the reply itself (it holds "Exception")
  kShowMessage,  // show `message`
  kOpenLogin,    // campaign check passed: open the login form
  kFinished,     // upload counted: `remaining` uploads still required
  kNothing,      // an unknown reply: nothing happens
};

struct ReplyAction {
  ReplyKind kind = ReplyKind::kNothing;
  std::string message;
  int remaining = 0;
};

// CheckCurrentCampaign's reply, with the run's earned score for "Checked".
ReplyAction InterpretCheckReply(const std::string& reply, float earned_score_total);

// UploadTestScore's reply. For "Finish" the reply's last character is the
// number of uploads still required (0 when it is not a digit).
ReplyAction InterpretUploadReply(const std::string& reply);

}  // namespace pingfen::upload
