// Baseline for the demonstration player's start: a full-screen Qt
// WebEngine view that loads an empty page and exits when it has loaded.
// bench/demo_player_start.sh times it beside pingfen-demo-player.
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QWebEngineView>
#include <cstdio>

#include "demoplayer/player_environment.h"

int main(int argc, char** argv) {
  QElapsedTimer since_start;
  since_start.start();
  pingfen::PrepareWebEngineEnvironment();
  QApplication app(argc, argv);
  QWebEngineView view;
  QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
    std::printf("loaded after %lld ms, at %lld\n", static_cast<long long>(since_start.elapsed()),
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    app.exit(ok ? 0 : 1);
  });
  view.setHtml("<!DOCTYPE html><html><body style=\"background:#c0c0ff\"></body></html>");
  view.showFullScreen();
  return app.exec();
}
