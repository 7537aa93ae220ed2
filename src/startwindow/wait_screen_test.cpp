/*
 * Checks the wait panel's caption cycle, progress text, window state and timer through its public
 * calls and the labels found by object name. The first three tests pass `animate` as false, so no
 * timer changes the caption behind their backs. The last one keeps the default and watches the
 * timer itself.
 */
#include "startwindow/wait_screen.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace pingfen::startwindow {
namespace {

// Finds a label by the object name the constructor gave it; a name with no match yields null,
// which the callers dereference unchecked.
QLabel* Label(const WaitScreen& screen, const char* name) {
  return screen.findChild<QLabel*>(QString::fromLatin1(name));
}

TEST(WaitScreen, CaptionCyclesZeroToSixDots) {
  WaitScreen screen("1001", false);
  EXPECT_EQ(Label(screen, "Label1")->text(), u"系统正在处理数据，请等待"_qs);
  EXPECT_EQ(screen.animation_timer().interval(), 200);
  QStringList captions;
  // Nine ticks cover the seven captions from zero to six dots, then the wrap to none and the step
  // to one.
  for (int i = 0; i < 9; ++i) {
    screen.Tick();
    captions << Label(screen, "Label1")->text();
  }
  const QString base = u"正在处理 1001 数据"_qs;
  EXPECT_EQ(captions, (QStringList{base, base + ".", base + "..", base + "...", base + "....",
                                   base + ".....", base + "......", base, base + "."}));
}

TEST(WaitScreen, ProgressLineShowsTheGradingTexts) {
  WaitScreen screen("1001", false);
  engine::GraderWaitScreen& grading_side = screen;  // what the grading pass sees
  grading_side.ShowProgress("正在处理Word操作题……");
  EXPECT_EQ(Label(screen, "Label2")->text(), u"正在处理Word操作题……"_qs);
  // The label's alignment also holds a vertical flag, so only the horizontal bit is compared.
  EXPECT_EQ(Label(screen, "Label2")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

  // Type names and grader texts come from the paper: plain and bounded.
  const std::string markup = "<h1>Word</h1><img src=\"file:///etc/hostname\">";
  grading_side.ShowProgress(markup);
  EXPECT_EQ(Label(screen, "Label2")->textFormat(), Qt::PlainText);
  EXPECT_EQ(Label(screen, "Label2")->text(), QString::fromStdString(markup));
  // 1 << 20 is 1,048,576 characters; the label must keep fewer than 5000 of them.
  grading_side.ShowProgress(std::string(1 << 20, 'x'));
  EXPECT_LT(Label(screen, "Label2")->text().size(), 5000);
  EXPECT_EQ(Label(screen, "Label1")->textFormat(), Qt::PlainText);
}

TEST(WaitScreen, CoversTheScreenAndStepsAsideForPresentations) {
  WaitScreen screen("1001", false);
  screen.Show();
  EXPECT_TRUE(screen.isVisible());
  EXPECT_EQ(screen.geometry(), QGuiApplication::primaryScreen()->geometry());
  EXPECT_TRUE(screen.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(screen.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(screen.windowFlags() & Qt::Tool);  // not in the task bar

  QLabel* caption = Label(screen, "Label1");
  // Integer halving can shift the centre by one pixel: at height 768 a label 40 high spans 364 to
  // 403, whose centre is 383, not 384.
  EXPECT_NEAR(caption->geometry().center().y(), screen.height() / 2, 1);
  QLabel* progress = Label(screen, "Label2");
  EXPECT_LT(progress->geometry().top(), screen.height());
  EXPECT_GT(progress->geometry().top(), caption->geometry().bottom());

  screen.Unload();
  EXPECT_FALSE(screen.isVisible());
  EXPECT_FALSE(screen.windowFlags() & Qt::WindowStaysOnTopHint);
  // A second Show after Unload must restore both visibility and the topmost flag, which proves the
  // panel can be reused.
  screen.Show();
  EXPECT_TRUE(screen.isVisible());
  EXPECT_TRUE(screen.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(WaitScreen, AnimationRunsOnlyWhileShown) {
  WaitScreen screen("1001");
  // Construction alone must not start the timer, even with animation enabled.
  EXPECT_FALSE(screen.animation_timer().isActive());
  screen.Show();
  EXPECT_TRUE(screen.animation_timer().isActive());
  screen.Unload();
  EXPECT_FALSE(screen.animation_timer().isActive());
}

}  // namespace
}  // namespace pingfen::startwindow
