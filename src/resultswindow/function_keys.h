// F2 (the answers) and F5 (a re-grade): the window's two keys, which the
// grid, both panes, 退出 and 返回 pass on to the window run.
#pragma once

#include <QObject>

class QEvent;

namespace pingfen::resultswindow {

inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF5 = 116;

// kKeyF2 or kKeyF5 for a press of that key; 0 for any other event.
int FunctionKeyOf(const QEvent& event);

// Passes F2 and F5 pressed in the widget it watches on as Pressed(key) and
// keeps them from that widget; every other event goes on as usual.
class FunctionKeyFilter : public QObject {
  Q_OBJECT

 public:
  // A filter owned by `watched` and installed on it.
  static FunctionKeyFilter* Install(QObject* watched);

 signals:
  void Pressed(int key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit FunctionKeyFilter(QObject* parent) : QObject(parent) {}
};

}  // namespace pingfen::resultswindow
