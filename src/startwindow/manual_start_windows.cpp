/*
 * Puts Qt windows behind the view that RunManualStart talks to. ShowStartForm builds the form on
 * first use or when a fresh one is asked for, and otherwise shows the kept one again with the
 * user's entries still in it.
 */
#include "startwindow/manual_start_windows.h"

#include <QMessageBox>

#include "manualstart/start_folders.h"
#include "session/session.h"
#include "startwindow/start_form.h"
#include "windowtext/outside_text.h"

namespace pingfen::startwindow {

// Both are defined here, where StartForm is a complete type, because unique_ptr needs that to
// delete the form.
QtManualStartView::QtManualStartView() = default;
QtManualStartView::~QtManualStartView() = default;

std::optional<manualstart::StartChoice> QtManualStartView::ShowStartForm(session::Session& session,
                                                                         bool fresh) {
  if (fresh || !form_) {
    // The form's load: the base folder's hidden folders shown, the client
    // database's numbers listed, the first number's folders proposed.
    std::string base = manualstart::StartBaseFolder(session.platform);
    manualstart::ShowHiddenFolders(session.platform, base);
    StartFormServices services;
    services.admission_numbers =
        manualstart::ReadClientAdmissionNumbers(session.platform, session.settings, base);
    // The form keeps this callback after the call returns, so base is copied. The platform is held
    // by reference and must outlive the form.
    services.propose = [&platform = session.platform, base](const std::string& number) {
      return manualstart::ProposeFolders(platform, base, number);
    };
    form_ = std::make_unique<StartForm>(std::move(services));
  }
  // Accepting or closing ends exec but does not destroy the form, so its fields can still be read.
  if (form_->exec() != QDialog::Accepted) return std::nullopt;
  return form_->Choice();
}

bool QtManualStartView::Confirm(const std::string& title, const std::string& text) {
  // The folders come from the disk and the client database: outside text.
  return windowtext::ShowTextBox(QMessageBox::Question, QString::fromStdString(title),
                                 windowtext::FromOutsideUtf8(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtManualStartView::ShowMessage(const std::string& title, const std::string& text) {
  // Database and lock errors carry outside text.
  windowtext::ShowTextBox(
      title == manualstart::kGradingErrorTitle ? QMessageBox::Warning : QMessageBox::Information,
      QString::fromStdString(title), windowtext::FromOutsideUtf8(text));
}

// The view lives as long as this call: entries survive the rounds of the loop but not a second
// run.
int RunManualStartWindows(session::Session& session, const manualstart::GradeExaminee& grade) {
  QtManualStartView view;
  return manualstart::RunManualStart(session, view, grade);
}

}  // namespace pingfen::startwindow
