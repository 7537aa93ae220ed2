// The close request a window manager sends, kept apart from Qt's headers
// (Xlib's macros clash with them).
#pragma once

namespace pingfen::resultswindow::testing {

// WM_PROTOCOLS / WM_DELETE_WINDOW with CurrentTime, sent to the client that
// made `window` (no event mask), on the display of $DISPLAY; false when the
// display cannot be opened.
bool SendWindowManagerCloseRequest(unsigned long window);

}  // namespace pingfen::resultswindow::testing
