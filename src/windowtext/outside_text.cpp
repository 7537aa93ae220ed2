#include "windowtext/outside_text.h"

#include <QLabel>

namespace pingfen::windowtext {
namespace {

// The object name Qt gives a message box's text label.
constexpr const char* kMessageBoxLabel = "qt_msgbox_label";

// Line breaks into runs of kMaxUnbrokenRun characters without white space,
// never between the two halves of a surrogate pair.
QString BreakLongRuns(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / kMaxUnbrokenRun + 1);
  qsizetype run = 0;
  for (const QChar c : text) {
    if (c.isSpace()) {
      run = 0;
    } else if (run >= kMaxUnbrokenRun && !c.isLowSurrogate()) {
      out.append(QLatin1Char('\n'));
      run = 0;
    }
    if (!c.isSpace()) ++run;
    out.append(c);
  }
  return out;
}

}  // namespace

QString ShownText(const QString& text) {
  if (text.size() <= kMaxShownCharacters) return BreakLongRuns(text);
  qsizetype cut = kMaxShownCharacters;
  if (text.at(cut - 1).isHighSurrogate()) --cut;
  return BreakLongRuns(text.left(cut)) + QChar(0x2026);
}

QString FromOutsideUtf8(std::string_view utf8) {
  // A character takes at most four bytes: more than this many bytes hold
  // more characters than are shown, and what lies beyond is never converted.
  constexpr std::size_t kBytesShown = static_cast<std::size_t>(kMaxShownCharacters) * 4 + 4;
  const std::string_view shown = utf8.substr(0, kBytesShown);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

std::unique_ptr<QMessageBox> MakeTextBox(QMessageBox::Icon icon, const QString& title,
                                         const QString& text, QMessageBox::StandardButtons buttons,
                                         QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setIcon(icon);
  box->setWindowTitle(title);
  box->setTextFormat(Qt::PlainText);  // before the text: markup stays literal
  box->setText(ShownText(text));
  box->setStandardButtons(buttons);
  if (auto* label = box->findChild<QLabel*>(QLatin1String(kMessageBoxLabel))) {
    label->setWordWrap(true);
  }
  return box;
}

QMessageBox::StandardButton ShowTextBox(QMessageBox::Icon icon, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QWidget* parent,
                                        QMessageBox::StandardButton default_button) {
  std::unique_ptr<QMessageBox> box = MakeTextBox(icon, title, text, buttons, parent);
  if (default_button != QMessageBox::NoButton) box->setDefaultButton(default_button);
  return static_cast<QMessageBox::StandardButton>(box->exec());
}

void SetPlainLabelText(QLabel& label, const QString& text) {
  label.setTextFormat(Qt::PlainText);
  label.setText(ShownText(text));
}

}  // namespace pingfen::windowtext
