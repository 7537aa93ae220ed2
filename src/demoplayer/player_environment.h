// What the browser engine needs before the application object exists.
#pragma once

namespace pingfen::demoplayer {

// The engine's sandbox stays on, except for root, where Chromium refuses
// to start with it; off-screen GL contexts are shared as the engine asks;
// the engine compiles WebAssembly with its quick baseline compiler only.
// Call before constructing QApplication; for a player that plays its movie
// at once.
void PrepareWebEngineEnvironment();
// The same for a player that waits for its movie (--standby) for as long as
// the results window stays open: WebAssembly is compiled function by
// function as it is first called, so that the machine code of what a
// demonstration never calls is never made.
void PrepareWaitingWebEngineEnvironment();

}  // namespace pingfen::demoplayer
