/*
 * Builds and drives the panel: the constructor creates both labels and arms the timer without
 * starting it, and Show and Unload then switch the panel on and off. Place fits the form to the
 * screen and PlaceLabels lays out the labels from its size. While shown, timer events reach Tick,
 * which rewrites the caption, and callers feed the second line through ShowProgress.
 */
#include "startwindow/wait_screen.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>

#include "windowtext/outside_text.h"

namespace pingfen::startwindow {
namespace {

QLabel* WhiteLabel(const char* name, double point_size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  QFont font = label->font();
  font.setPointSizeF(point_size);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  // The admission number and the graders' progress texts come from outside.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

WaitScreen::WaitScreen(std::string admission_no, bool animate)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      admission_no_(std::move(admission_no)),
      animate_(animate) {
  setObjectName(QStringLiteral("frmWait"));
  setWindowTitle(QStringLiteral("系统正在处理数据，请等待"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  Label1_ = WhiteLabel("Label1", 26.25, this);
  Label1_->setText(QStringLiteral("系统正在处理数据，请等待"));
  Label2_ = WhiteLabel("Label2", 12, this);
  Label2_->setWordWrap(true);
  timer_.setInterval(kWaitAnimationMs);
  // With `this` as context object, the connection ends with the widget, so no timeout reaches a
  // destroyed screen.
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  // Comes last because PlaceLabels dereferences both labels.
  Place();
}

void WaitScreen::Tick() {
  QString caption = QStringLiteral("正在处理 ") + QString::fromStdString(admission_no_) +
                    QStringLiteral(" 数据") + QString(dots_, u'.');
  Label1_->setText(caption);
  // Advances after the caption is set, so the first tick shows no dots and the seventh shows six;
  // the next wraps to none. Unload leaves the count alone.
  dots_ = dots_ >= 6 ? 0 : dots_ + 1;
}

void WaitScreen::ShowProgress(const std::string& message) {
  windowtext::SetPlainLabelText(*Label2_, windowtext::FromOutsideUtf8(message));
}

// Lets timer ticks and label repaints run while the caller keeps the thread from returning to the
// event loop.
void WaitScreen::ProcessPendingMessages() { QCoreApplication::processEvents(); }

void WaitScreen::Unload() {
  timer_.stop();
  hide();
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
}

void WaitScreen::Show() {
  // Changing a window flag hides the widget in Qt, so this must precede show().
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  Place();
  show();
  raise();
  if (animate_) timer_.start();
}

void WaitScreen::Place() {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen) setGeometry(screen->geometry());
  // A hidden widget gets its resize event only when shown, so the labels are placed directly here.
  PlaceLabels();
}

void WaitScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceLabels();
}

// Label1 centred on the form; Label2 four of its heights above the bottom.
// Both span the form's width with centred text, so every caption and
// progress text stays centred however long it is.
void WaitScreen::PlaceLabels() {
  int h1 = Label1_->sizeHint().height();
  Label1_->setGeometry(0, height() / 2 - h1 / 2, width(), h1);
  int h2 = Label2_->fontMetrics().height() + 4;
  // With h2 = 20 and a height of 1080, the label runs from 1000 to 1040: room for two wrapped
  // lines, with as much left free below.
  Label2_->setGeometry(0, height() - 4 * h2, width(), h2 * 2);
}

}  // namespace pingfen::startwindow
