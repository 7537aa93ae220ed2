// The widgets the results window's panes are made of, each made the one way
// a screen reader and the tests find it: object name, accessible name, font.
#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

namespace pingfen::resultswindow {

QFont SimSunFont(double points);

// A plain-text label named `name`; its text is its accessible name.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text);
// A button named `name`; its caption without the '&' is its accessible name.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& text);
// A read-only, selectable text pane (宋体 10.5).
QTextEdit* NewTextPane(QWidget* parent, const char* name, const QString& accessible);

// The widget's logical dots per inch (96 where the screen tells none), and
// a length in twips in its pixels.
double WidgetDpi(const QWidget& widget);
int TwipsToWidgetPixels(const QWidget& widget, int twips);

}  // namespace pingfen::resultswindow
