// For tests of code that fails with an Error: the error number an action
// throws. Header only.
#pragma once

#include "textnum/error.h"

namespace pingfen::textnum::testing {

// The number of the Error `action` throws; 0 when it throws none. Any other
// exception passes through, so a test sees it as the failure it is.
template <typename Action>
int ErrorNumberOf(Action&& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

}  // namespace pingfen::textnum::testing
