/*
 * Builds and runs the modal password prompt for the manual mode's access code; building is
 * separate from running, so a caller can inspect the dialog without entering an event loop.
 */
#include "startwindow/access_code_dialog.h"

#include <QLineEdit>

#include "manualstart/manual_start.h"

namespace pingfen::startwindow {

std::unique_ptr<QInputDialog> MakeAccessCodeDialog(const std::string& prompt, QWidget* parent) {
  auto dialog = std::make_unique<QInputDialog>(parent);
  dialog->setObjectName(QStringLiteral("AccessCode"));
  dialog->setWindowTitle(QString::fromUtf8(manualstart::kStartFormCaption));
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setTextEchoMode(QLineEdit::Password);
  dialog->setLabelText(QString::fromStdString(prompt));
  // The buttons speak the form's language, not the desktop's.
  dialog->setOkButtonText(QStringLiteral("确定"));
  dialog->setCancelButtonText(QStringLiteral("取消"));
  return dialog;
}

std::optional<std::string> AskAccessCodeInDialog(const std::string& prompt, QWidget* parent) {
  std::unique_ptr<QInputDialog> dialog = MakeAccessCodeDialog(prompt, parent);
  // Cancel, Escape and closing the window all give nullopt, while confirming an empty field gives
  // an empty string, so the two outcomes stay distinct.
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  return dialog->textValue().toStdString();
}

}  // namespace pingfen::startwindow
