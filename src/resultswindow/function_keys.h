// F2 (the answers) and F5 (a re-grade): the window's two keys, which the
// grid, both panes, 退出 and 返回 pass on to the window run.
#pragma once

class QEvent;

namespace pingfen::resultswindow {

inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF5 = 116;

// kKeyF2 or kKeyF5 for a press of that key; 0 for any other event.
int FunctionKeyOf(const QEvent& event);

}  // namespace pingfen::resultswindow
