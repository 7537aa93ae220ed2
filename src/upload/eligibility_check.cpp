#include "upload/eligibility_check.h"

#include <exception>

#include "platform/platform.h"
#include "runtime/run_log.h"
#include "upload/login_form.h"
#include "upload/reply_tables.h"
#include "upload/soap_client.h"
#include "upload/upload_settings.h"
#include "upload/upload_ui.h"

namespace pingfen::upload {
namespace {

// Return-log codes of the check.
constexpr int kLogReply = 1;
constexpr int kLogCommandLine = 2;
constexpr int kLogClient = 3;
constexpr int kLogCampaign = 8;

}  // namespace

bool UploadButtonVisible(const UploadRun& run) {
  return run.window_run && !run.campaign_id.empty();
}

CheckOutcome CheckCurrentCampaign(const UploadRun& run, UploadServices& services, UploadUi& ui,
                                  const std::function<void()>& before_login) {
  runtime::RunLog& log = services.log;
  log.WriteReturnLog(kLogClient, "soap");
  log.WriteReturnLog(kLogCommandLine, run.command_line);
  SoapClient client(services.platform, HttpLimitsFrom(services.settings, [&ui] { ui.Yield(); }));
  log.WriteReturnLog(kLogClient, "soap finish");

  if (run.campaign_id.empty()) {
    ui.ShowMessage("答题时间过短！", kCheckTitle);
    return CheckOutcome::kStay;
  }

  for (;;) {
    const platform::Status ready = client.Init(services.read_config("ws/LoadTime"));
    log.WriteReturnLog(kLogClient, ready.message());
    if (ready) break;
    if (!ui.AskRetry("连接服务器失败", "连接服务器")) return CheckOutcome::kStay;
  }

  log.WriteReturnLog(kLogCampaign, run.campaign_id);
  std::string reply = ReplyText(client.Call("CheckCurrentCampaign", {run.campaign_id}));
  log.WriteReturnLog(kLogReply, reply);

  ReplyAction action = InterpretCheckReply(reply, run.earned_score_total);
  switch (action.kind) {
    case ReplyKind::kShowReply:
    case ReplyKind::kShowMessage:
      ui.ShowMessage(action.message, kCheckTitle);
      return CheckOutcome::kStay;
    case ReplyKind::kOpenLogin: {
      try {
        if (before_login) before_login();
      } catch (const std::exception&) {
        // Hiding the window or closing a database that is already gone
        // must not keep the login form from opening.
      }
      LoginForm form(run, services, ui);
      ui.ShowLoginForm(form);
      return CheckOutcome::kEndProcess;
    }
    case ReplyKind::kFinished:
    case ReplyKind::kNothing:
      break;
  }
  return CheckOutcome::kStay;
}

}  // namespace pingfen::upload
