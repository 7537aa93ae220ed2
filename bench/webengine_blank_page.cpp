// Baseline for the demonstration player's start: a full-screen Qt
// WebEngine view that loads an empty page and exits when it has loaded.
// bench/demo_player_start.sh times it beside pingfen-demo-player.
//   webengine_blank_page [--color CSS_COLOUR] [--stay]
// --stay keeps the page open (for a timer that watches the screen).
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QScreen>
#include <QWebEngineView>
#include <cstdio>

#include "demoplayer/player_environment.h"

int main(int argc, char** argv) {
  QElapsedTimer since_start;
  since_start.start();
  QString colour = "#c0c0ff";
  bool stay = false;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == "--stay") stay = true;
    if (arg == "--color" && i + 1 < argc) colour = QString::fromLocal8Bit(argv[++i]);
  }
  pingfen::demoplayer::PrepareWebEngineEnvironment();
  QApplication app(argc, argv);
  QWebEngineView view;
  QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
    std::printf("loaded after %lld ms, at %lld\n", static_cast<long long>(since_start.elapsed()),
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    if (!stay) app.exit(ok ? 0 : 1);
  });
  view.setHtml("<!DOCTYPE html><html><body style=\"background:" + colour.toHtmlEscaped() +
               "\"></body></html>");
  // The whole screen also without a window manager (a bare X server), as
  // the player covers it.
  if (const QScreen* screen = QApplication::primaryScreen()) view.setGeometry(screen->geometry());
  view.showFullScreen();
  return app.exec();
}
