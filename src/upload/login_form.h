// The login form of the score upload, without its widgets: what happens
// when the form loads, when "上传成绩" is pressed, when "退  出" is pressed
// and when the form is closed. UploadLoginDialog (uploadwindow) shows it.
#pragma once

#include <string>

#include "upload/upload_run.h"

namespace pingfen::upload {

class UploadUi;

struct LoginEntries {
  std::string card;      // txtname
  std::string password;  // txtpassword
  std::string id;        // txtID
};

enum class LoginField { kNone, kCard, kPassword, kId };

struct UploadAttempt {
  bool end_process = false;              // the upload was counted: the process ends
  LoginField focus = LoginField::kNone;  // the field to put the focus into
  std::string reply;                     // the service's reply (empty when not sent)
};

class LoginForm {
 public:
  LoginForm(const UploadRun& run, UploadServices& services, UploadUi& ui)
      : run_(run), services_(services), ui_(ui) {}

  // Form load: the remembered card number and password when both are there,
  // otherwise empty entries.
  LoginEntries Load();

  // "上传成绩": validates, remembers the login, sends the score and acts on
  // the reply. Messages go through the UI; the form stays open unless the
  // upload was counted.
  UploadAttempt Upload(const LoginEntries& entries);

  // Closing the form: with a full score of exactly 100 the examinee folder
  // is emptied, and the grading folder too when the exam window was found
  // and closed. The process then ends.
  void Unload();

 private:
  // Enciphers and sends the score; the reply text ("Exception: ..." when
  // no reply came).
  std::string SendScore(const LoginEntries& entries);
  // Kills the exam window; when it was there, waits for its files to be
  // released and empties the grading folder.
  void CloseExamWindow();
  void Finish(int remaining);

  const UploadRun& run_;
  UploadServices& services_;
  UploadUi& ui_;
};

}  // namespace pingfen::upload
