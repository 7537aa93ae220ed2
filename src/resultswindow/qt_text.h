// The layers below the windows speak UTF-8 std::string; Qt speaks QString.
#pragma once

#include <QString>
#include <string_view>

namespace pingfen::resultswindow {

// UTF-8 text as a QString (a byte sequence that is not UTF-8 becomes U+FFFD).
inline QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace pingfen::resultswindow
