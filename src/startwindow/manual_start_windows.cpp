#include "startwindow/manual_start_windows.h"

#include <QMessageBox>

#include "manualstart/start_folders.h"
#include "session/session.h"
#include "startwindow/start_form.h"

namespace pingfen {

QtManualStartView::QtManualStartView() = default;
QtManualStartView::~QtManualStartView() = default;

std::optional<StartChoice> QtManualStartView::ShowStartForm(Session& session, bool fresh) {
  if (fresh || !form_) {
    // The form's load: the base folder's hidden folders shown, the client
    // database's numbers listed, the first number's folders proposed.
    std::string base = StartBaseFolder(session.platform);
    ShowHiddenFolders(session.platform, base);
    StartFormServices services;
    services.admission_numbers =
        ReadClientAdmissionNumbers(session.platform, session.settings, base);
    services.propose = [&platform = session.platform, base](const std::string& number) {
      return ProposeFolders(platform, base, number);
    };
    form_ = std::make_unique<StartForm>(std::move(services));
  }
  if (form_->exec() != QDialog::Accepted) return std::nullopt;
  return form_->Choice();
}

bool QtManualStartView::Confirm(const std::string& title, const std::string& text) {
  return QMessageBox::question(nullptr, QString::fromStdString(title), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtManualStartView::ShowMessage(const std::string& title, const std::string& text) {
  QMessageBox box(title == kGradingErrorTitle ? QMessageBox::Warning : QMessageBox::Information,
                  QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok);
  box.exec();
}

int RunManualStartWindows(Session& session, const GradeExaminee& grade) {
  QtManualStartView view;
  return RunManualStart(session, view, grade);
}

}  // namespace pingfen
