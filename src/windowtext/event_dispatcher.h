// Which event dispatcher the window programs run on.
//
// Qt's GLib event source hands X events over only after the event loop was
// woken. Input that a pass excluding user input set aside (Qt counts a window
// manager's close request as input) therefore waits for the next wake-up:
// after a nested loop that excludes input and ends without waking the loop,
// the close box stays dead until some other X event comes. Our own yields
// wake it (YieldExceptUserInput); loops inside Qt do not (a blocking D-Bus
// call of the accessibility bridge, an input method or a platform theme runs
// one). Qt's Unix event dispatcher hands the input set aside over in the
// next pass that takes input, woken or not.
#pragma once

#include <memory>

class QApplication;

namespace pingfen::windowtext {

// Makes the QApplication created next run Qt's Unix event dispatcher, unless
// the environment already chooses (QT_NO_GLIB set). True when it changed the
// environment.
bool PreferUnixEventDispatcher();

// The window program's application on that dispatcher. The environment is
// put back once the application exists: programs started from the window
// (graders, the demonstration player) choose their own.
std::unique_ptr<QApplication> MakeWindowApplication(int& argc, char** argv);

}  // namespace pingfen::windowtext
