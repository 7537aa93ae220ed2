// The access code of the manual mode asked in a dialog ("请输入使用密码:"),
// the typed characters hidden.
#pragma once

#include <QInputDialog>
#include <memory>
#include <optional>
#include <string>

namespace pingfen::startwindow {

std::unique_ptr<QInputDialog> MakeAccessCodeDialog(const std::string& prompt,
                                                   QWidget* parent = nullptr);

// Runs the dialog; nullopt when it was cancelled or closed.
std::optional<std::string> AskAccessCodeInDialog(const std::string& prompt,
                                                 QWidget* parent = nullptr);

}  // namespace pingfen::startwindow
