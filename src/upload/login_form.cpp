#include "upload/login_form.h"

#include <chrono>
#include <cmath>

#include "platform/platform.h"
#include "runtime/os_helpers.h"
#include "runtime/run_log.h"
#include "runtime/settings.h"
#include "textnum/error.h"
#include "upload/folder_cleaner.h"
#include "upload/header_handler.h"
#include "upload/login_store.h"
#include "upload/reply_tables.h"
#include "upload/scrambler.h"
#include "upload/soap_client.h"
#include "upload/upload_settings.h"
#include "upload/upload_ui.h"

namespace pingfen::upload {
namespace {

constexpr int kReturnLogReply = 2;
constexpr int kReturnLogFinalUpload = 74;

}  // namespace

LoginEntries LoginForm::Load() {
  StoredLogin stored = LoadLogin(services_.platform, services_.settings);
  // Half a login counts as none. The id is not stored, so it comes back empty and has to be typed
  // each time.
  if (stored.card.empty() || stored.password.empty()) return {};
  return {stored.card, stored.password, ""};
}

UploadAttempt LoginForm::Upload(const LoginEntries& entries) {
  UploadAttempt attempt;
  if (entries.card.empty()) {
    ui_.ShowMessage("卡号不能为空", kCheckTitle);
    attempt.focus = LoginField::kCard;
    return attempt;
  }
  if (entries.password.empty()) {
    ui_.ShowMessage("密码不能为空", kCheckTitle);
    attempt.focus = LoginField::kPassword;
    return attempt;
  }
  if (entries.id.empty()) {
    ui_.ShowMessage("身份证号不能为空", kCheckTitle);
    attempt.focus = LoginField::kId;
    return attempt;
  }

  // Storing comes before sending, so a login the service then refuses is remembered as well. The
  // result is not used: a failed store does not stop the upload.
  StoreLogin(services_.platform, services_.settings, services_.log, entries.card, entries.password);
  attempt.reply = SendScore(entries);
  services_.log.WriteReturnLog(kReturnLogReply, attempt.reply);

  ReplyAction action = InterpretUploadReply(attempt.reply);
  switch (action.kind) {
    case ReplyKind::kShowReply:
      ui_.ShowMessage(action.message, "");
      break;
    case ReplyKind::kShowMessage:
      ui_.ShowMessage(action.message, kCheckTitle);
      break;
    case ReplyKind::kFinished:
      Finish(action.remaining);
      attempt.end_process = true;
      break;
    case ReplyKind::kOpenLogin:
    case ReplyKind::kNothing:
      break;
  }
  return attempt;
}

std::string LoginForm::SendScore(const LoginEntries& entries) {
  const runtime::Settings& settings = services_.settings;
  try {
    SoapClient client(services_.platform, HttpLimitsFrom(settings, [this] { ui_.Yield(); }));
    std::string request_time = MakeRequestTime(services_.platform.Now());
    const std::string request_key =
        RequestKey(settings.Get(runtime::key::kUploadRequestKeyPrefix), request_time);
    const HeaderHandler header(settings.Get(runtime::key::kHeaderNamespace),
                               {.key = ScrambleString(entries.card, request_key, false),
                                .password = ScrambleString(entries.password, request_key, false),
                                .request_time = std::move(request_time)});
    client.SetHeaderHandler(&header);
    const platform::Status ready = client.Init(services_.read_config("ws/Services"));

    const auto score = static_cast<long>(std::trunc(run_.earned_score_total));
    const std::string score_text =
        ScrambleNumber(std::to_string(score), std::to_string(run_.subject_no), false);
    const std::string identity = ScrambleString(entries.id, request_key, false);
    if (!ready) return ReplyText(ready);
    return ReplyText(client.Call("UploadTestScore", {score_text, std::to_string(run_.subject_no),
                                                     std::to_string(run_.exam_kind), identity}));
  } catch (const textnum::Error& error) {
    return "Exception: " + error.description();
  }
}

void LoginForm::Finish(int remaining) {
  platform::Platform& platform = services_.platform;
  const std::string count = std::to_string(remaining);
  std::string message;
  if (run_.exam_kind == 1) {
    EmptyFolder(platform, services_.log, run_.examinee_folder);
    CloseExamWindow();
    message = remaining > 0 ? "上传成功，还需上传" + count + "次笔试分数!"
                            : "笔试分数上传成功，已达到笔试上传次数要求！";
  } else {
    // EmptyFolder keeps hidden, system and read-only files, so the attributes must be reset first
    // for these to go as well.
    ResetFileAttributes(platform, run_.examinee_folder);
    EmptyFolder(platform, services_.log, run_.examinee_folder);
    if (remaining <= 0) services_.log.WriteReturnLog(kReturnLogFinalUpload, run_.examinee_folder);
    CloseExamWindow();
    message = remaining > 0 ? "上传成功，还需上传" + count + "次上机分数!"
                            : "上机分数上传成功，已达到上机上传次数要求！";
  }
  ui_.ShowMessage(message, kCheckTitle);
}

void LoginForm::CloseExamWindow() {
  if (!runtime::CloseExamWindow(services_.platform)) return;
  services_.platform.Sleep(
      std::chrono::milliseconds(services_.settings.GetInt(runtime::key::kExamWindowPauseMs)));
  ui_.Yield();
  EmptyFolder(services_.platform, services_.log, run_.grading_folder);
  ui_.Yield();
}

void LoginForm::Unload() {
  if (run_.earned_score_total != 100.0f) return;
  EmptyFolder(services_.platform, services_.log, run_.examinee_folder);
  if (!runtime::CloseExamWindow(services_.platform)) return;
  services_.platform.Sleep(
      std::chrono::milliseconds(services_.settings.GetInt(runtime::key::kExamWindowPauseMs)));
  EmptyFolder(services_.platform, services_.log, run_.grading_folder);
}

}  // namespace pingfen::upload
