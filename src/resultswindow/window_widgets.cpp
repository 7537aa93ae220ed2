/*
 * Builds the labels, buttons and read-only text panes of the results window, each with an object
 * name for lookup and an accessible name, and converts twips to pixels at a widget's own
 * resolution.
 */
#include "resultswindow/window_widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "results/window_layout.h"
#include "resultswindow/rich_documents.h"

namespace pingfen::resultswindow {

QFont SimSunFont(double points) {
  QFont font(QString::fromUtf8(kSimSunFamily));
  font.setPointSizeF(points);
  return font;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromUtf8(name));
  // Set once: a later setText does not change it.
  label->setAccessibleName(text);
  label->setTextFormat(Qt::PlainText);  // the status line shows answers and notes
  return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromUtf8(name));
  // Drops the shortcut mark, so "&OK" is announced as "OK".
  button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
  return button;
}

QTextEdit* NewTextPane(QWidget* parent, const char* name, const QString& accessible) {
  auto* pane = new QTextEdit(parent);
  pane->setObjectName(QString::fromUtf8(name));
  pane->setAccessibleName(accessible);
  pane->setReadOnly(true);
  // Must follow setReadOnly, which resets these flags and would drop keyboard selection.
  pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  pane->setFont(SimSunFont(10.5));
  return pane;
}

double WidgetDpi(const QWidget& widget) {
  const double dpi = widget.logicalDpiX();
  // Keeps a zero resolution from collapsing lengths to nothing.
  return dpi > 0 ? dpi : 96.0;
}

int TwipsToWidgetPixels(const QWidget& widget, int twips) {
  return results::TwipsToPixels(twips, WidgetDpi(widget));
}

}  // namespace pingfen::resultswindow
