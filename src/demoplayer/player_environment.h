// What the browser engine needs before the application object exists.
#pragma once

namespace pingfen::demoplayer {

// The engine's sandbox stays on, except for root, where Chromium refuses
// to start with it; off-screen GL contexts are shared as the engine asks;
// the engine compiles WebAssembly with its quick baseline compiler only.
// Call before constructing QApplication.
void PrepareWebEngineEnvironment();

}  // namespace pingfen::demoplayer
