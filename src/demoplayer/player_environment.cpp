#include "demoplayer/player_environment.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QtGlobal>

namespace pingfen {

void PrepareWebEngineEnvironment() {
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace pingfen
