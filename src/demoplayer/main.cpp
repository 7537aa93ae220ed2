// pingfen-demo-player MOVIE [--title-file FILE] [--examinee-folder FOLDER]
//                     [--code-page NAME] [--ruffle FOLDER] [--max-bytes N]
//                     [--exit-when-shown]
// --code-page: the code page of the title's \'hh bytes when the text names
// none (the module passes its AnsiCodePage setting; default: the setting's
// default).
// --max-bytes: the largest movie it plays (the module's MaxDemoBytes).
// --exit-when-shown closes the window as soon as the movie shows (exit code
// 0; 1 when it cannot be played) and prints the milliseconds since main
// began and the wall clock in milliseconds since 1970 (so that a caller can
// count from before the program was loaded): for benchmarks and smoke tests.
// Plays one demonstration in a full-screen window and returns when it is
// closed. Started (and waited on) by the grading module's results window,
// so that the browser engine never loads into the module itself.

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <string>

#include "demoplayer/frm_play_flash.h"
#include "demoplayer/player_environment.h"
#include "runtime/settings.h"

namespace {

struct Arguments {
  QString movie;
  QString title_file;
  QString examinee_folder;
  QString code_page;
  QString ruffle;
  std::uint64_t max_bytes = 0;
  bool exit_when_shown = false;
  bool ok = true;
};

Arguments Parse(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](QString& target) {
      if (i + 1 >= argc) {
        args.ok = false;
        return;
      }
      target = QString::fromLocal8Bit(argv[++i]);
    };
    if (arg == "--title-file") {
      value(args.title_file);
    } else if (arg == "--examinee-folder") {
      value(args.examinee_folder);
    } else if (arg == "--code-page") {
      value(args.code_page);
    } else if (arg == "--ruffle") {
      value(args.ruffle);
    } else if (arg == "--max-bytes") {
      QString text;
      value(text);
      bool number = false;
      args.max_bytes = text.toULongLong(&number);
      if (!number) args.ok = false;
    } else if (arg == "--exit-when-shown") {
      args.exit_when_shown = true;
    } else if (arg.rfind("--", 0) == 0 || !args.movie.isEmpty()) {
      args.ok = false;
    } else {
      args.movie = QString::fromLocal8Bit(argv[i]);
    }
  }
  if (args.movie.isEmpty()) args.ok = false;
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer since_start;
  since_start.start();
  const Arguments args = Parse(argc, argv);
  if (!args.ok) {
    std::fprintf(stderr,
                 "usage: pingfen-demo-player MOVIE [--title-file FILE] [--examinee-folder "
                 "FOLDER] [--code-page NAME] [--ruffle FOLDER] [--max-bytes N] [--exit-when-shown]\n");
    return 2;
  }
  // No movie, no window (and no browser engine started for nothing).
  if (!QFileInfo(args.movie).isFile()) return 0;

  pingfen::PrepareWebEngineEnvironment();
  QApplication app(argc, argv);
  QString title;
  if (!args.title_file.isEmpty()) {
    QFile file(args.title_file);
    if (file.open(QIODevice::ReadOnly)) title = QString::fromUtf8(file.readAll());
  }
  const QString ruffle =
      args.ruffle.isEmpty() ? QCoreApplication::applicationDirPath() + "/ruffle" : args.ruffle;
  pingfen::FrmPlayFlash window(ruffle);
  window.setPalyFileName(args.movie);
  window.setQuestionTitle(title);
  window.setExamineeFolder(args.examinee_folder);
  if (args.max_bytes > 0) window.setMaxBytes(args.max_bytes);
  window.setTextCodePage(args.code_page.isEmpty()
                             ? pingfen::Settings().Get(pingfen::key::kAnsiCodePage)
                             : args.code_page.toStdString());
  int exit_code = 0;
  if (args.exit_when_shown) {
    QObject::connect(&window, &pingfen::FrmPlayFlash::movieReady, &window, [&] {
      std::printf("shown after %lld ms, at %lld\n", static_cast<long long>(since_start.elapsed()),
                  static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
      window.done(0);
    });
    QObject::connect(&window, &pingfen::FrmPlayFlash::movieFailed, &window, [&] {
      exit_code = 1;
      QTimer::singleShot(0, &window, [&] { window.done(1); });
    });
  }
  window.PlayFlash();
  return exit_code;
}
