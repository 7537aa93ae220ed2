// Texts that come from outside the program (a service's reply, a database's
// error, a file or folder name) shown in a window. Such a text may hold
// markup, a megabyte, or one unbroken word; the window shows it as plain
// text, at most kMaxShownCharacters of it, wrapped, at once.
//
//   windowtext::ShowTextBox(QMessageBox::Information, title, reply);
//   windowtext::SetPlainLabelText(*label, progress);
#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>
#include <string_view>

class QLabel;
class QWidget;

namespace pingfen::windowtext {

// Characters shown of one text; the rest is cut and "…" shows it was.
inline constexpr qsizetype kMaxShownCharacters = 4000;
// A label wraps only where a line may break: a run this long without white
// space gets a line break.
inline constexpr qsizetype kMaxUnbrokenRun = 100;

// The text as a window shows it: bounded and breakable as above.
QString ShownText(const QString& text);
// UTF-8 bytes (invalid sequences become U+FFFD) as a QString for ShownText:
// only the bytes that can be shown are converted, so a huge text costs no
// more than a short one.
QString FromOutsideUtf8(std::string_view utf8);

// A message box showing an outside text: plain text, bounded (ShownText),
// word-wrapped. The title is the program's own.
std::unique_ptr<QMessageBox> MakeTextBox(QMessageBox::Icon icon, const QString& title,
                                         const QString& text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                         QWidget* parent = nullptr);
// MakeTextBox shown modally; the button pressed. `default_button` is the
// one Enter presses (NoButton: Qt's choice).
QMessageBox::StandardButton ShowTextBox(
    QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok, QWidget* parent = nullptr,
    QMessageBox::StandardButton default_button = QMessageBox::NoButton);

// A label showing an outside text: plain and bounded (ShownText).
void SetPlainLabelText(QLabel& label, const QString& text);

}  // namespace pingfen::windowtext
