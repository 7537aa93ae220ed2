#include "demoplayer/player_environment.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QtGlobal>

namespace pingfen::demoplayer {
namespace {

// Ruffle's WebAssembly module (about 14 MB) is compiled at every start of the
// player. The baseline compiler alone brings the first frame of a small
// movie from about 2.3 s to about 1.85 s on two cores; a demonstration never
// needs the optimising tier.
constexpr char kEngineFlags[] = "--js-flags=--liftoff-only";
// Compiled lazily, the machine code of most of Ruffle (filters, fonts, AVM2
// classes a demonstration never uses) is never made: the waiting player's
// page is about 55 MB smaller. A player started for a movie compiles it all
// at once instead, on the engine's background threads: its first frame comes
// about 80 ms sooner than function by function on the page's thread.
constexpr char kWaitingEngineFlags[] = "--js-flags=--liftoff-only,--wasm-lazy-compilation";

// Flags the user sets come after ours and win.
void Prepare(const char* engine_flags) {
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QByteArray flags = engine_flags;
  const QByteArray user_flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!user_flags.isEmpty()) flags += ' ' + user_flags;
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace

void PrepareWebEngineEnvironment() { Prepare(kEngineFlags); }

void PrepareWaitingWebEngineEnvironment() { Prepare(kWaitingEngineFlags); }

}  // namespace pingfen::demoplayer
