// Letting the window's messages run during long work without taking input.
#pragma once

namespace pingfen::windowtext {

// Runs the pending messages except user input (clicks, keys, and the close
// box, which Qt's X11 layer counts as input), then makes sure the input set
// aside meanwhile is handled as soon as the event loop runs again.
void YieldExceptUserInput();

}  // namespace pingfen::windowtext
