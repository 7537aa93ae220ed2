#include "demoplayer/player_environment.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QtGlobal>

namespace pingfen::demoplayer {
namespace {

// Ruffle's WebAssembly module (about 14 MB) is compiled at every start of the
// player. The baseline compiler alone brings the first frame of a small
// movie from about 2.3 s to about 1.85 s on two cores; a demonstration never
// needs the optimising tier. Flags the user sets come after ours and win.
constexpr char kEngineFlags[] = "--js-flags=--liftoff-only";

}  // namespace

void PrepareWebEngineEnvironment() {
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QByteArray flags = kEngineFlags;
  const QByteArray user_flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (!user_flags.isEmpty()) flags += ' ' + user_flags;
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace pingfen::demoplayer
