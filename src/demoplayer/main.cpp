// pingfen-demo-player MOVIE [--title-file FILE] [--examinee-folder FOLDER]
//                     [--code-page NAME] [--ruffle FOLDER] [--max-bytes N]
//                     [--exit-when-shown]
// pingfen-demo-player --standby [--code-page NAME] [--ruffle FOLDER] [--exit-when-shown]
// --code-page: the code page of the title's \'hh bytes when the text names
// none (the module passes its AnsiCodePage setting; default: the setting's
// default).
// --standby: readies the browser engine and Ruffle without showing anything
// and waits for the movie on standard input (the results window's private
// channel, see media/demo_player_channel.h); ends without a window when the
// channel closes first, and closes its window when it closes later.
// --max-bytes: the largest movie it plays (the module's MaxDemoBytes).
// --exit-when-shown closes the window as soon as the movie shows (exit code
// 0; 1 when it cannot be played) and prints the milliseconds since main
// began and the wall clock in milliseconds since 1970 (so that a caller can
// count from before the program was loaded): for benchmarks and smoke tests.
// Plays one demonstration in a full-screen window and returns when it is
// closed. Started (and waited on) by the grading module's results window,
// so that the browser engine never loads into the module itself.

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "demoplayer/demo_player_window.h"
#include "demoplayer/player_environment.h"
#include "demoplayer/standby_channel.h"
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
  bool standby = false;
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
    } else if (arg == "--standby") {
      args.standby = true;
    } else if (arg.rfind("--", 0) == 0 || !args.movie.isEmpty()) {
      args.ok = false;
    } else {
      args.movie = QString::fromLocal8Bit(argv[i]);
    }
  }
  if (args.movie.isEmpty() != args.standby) args.ok = false;
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer since_start;
  since_start.start();
  Arguments args = Parse(argc, argv);
  if (!args.ok) {
    std::fprintf(
        stderr,
        "usage: pingfen-demo-player MOVIE [--title-file FILE] [--examinee-folder "
        "FOLDER] [--code-page NAME] [--ruffle FOLDER] [--max-bytes N] [--exit-when-shown]\n"
        "       pingfen-demo-player --standby [--code-page NAME] [--ruffle FOLDER] "
        "[--exit-when-shown]\n");
    return 2;
  }
  if (args.standby) {
    // Whatever way the results window's process ends, a player waiting for
    // it ends as well: its channel closes, and this signal comes besides,
    // should anything else still hold the channel.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() == 1) return 0;
  } else if (!QFileInfo(args.movie).isFile()) {
    return 0;  // no movie, no window (and no browser engine started for nothing)
  }

  if (args.standby) {
    pingfen::demoplayer::PrepareWaitingWebEngineEnvironment();
  } else {
    pingfen::demoplayer::PrepareWebEngineEnvironment();
  }
  QApplication app(argc, argv);
  const QString ruffle =
      args.ruffle.isEmpty() ? QCoreApplication::applicationDirPath() + "/ruffle" : args.ruffle;
  pingfen::demoplayer::DemoPlayerWindow window(ruffle);
  QString movie = args.movie;
  QString title_file = args.title_file;
  QString title;
  QString examinee_folder = args.examinee_folder;
  std::uint64_t max_bytes = args.max_bytes;

  std::unique_ptr<pingfen::demoplayer::StandbyChannel> channel;
  if (args.standby) {
    window.Prepare();
    channel = std::make_unique<pingfen::demoplayer::StandbyChannel>(STDIN_FILENO);
    QEventLoop wait;
    bool handed = false;
    QObject::connect(channel.get(), &pingfen::demoplayer::StandbyChannel::RequestReceived, &wait,
                     [&] {
                       handed = true;
                       wait.quit();
                     });
    QObject::connect(channel.get(), &pingfen::demoplayer::StandbyChannel::Closed, &wait,
                     [&](const QString& problem) {
                       if (!problem.isEmpty())
                         std::fprintf(stderr, "pingfen-demo-player: %s\n", qPrintable(problem));
                       wait.quit();
                     });
    wait.exec();
    if (!handed) return 0;
    const pingfen::media::DemoPlayerRequest& request = channel->request();
    movie = QString::fromStdString(request.movie);
    title = QString::fromStdString(request.title_rtf);
    examinee_folder = QString::fromStdString(request.examinee_folder);
    max_bytes = request.max_bytes;
    if (!request.code_page.empty()) args.code_page = QString::fromStdString(request.code_page);
    if (!QFileInfo(movie).isFile()) return 0;
    // The results window gone while the movie plays: the window closes.
    QObject::connect(channel.get(), &pingfen::demoplayer::StandbyChannel::Closed, &window,
                     [&] { window.reject(); });
  }

  if (!title_file.isEmpty()) {
    QFile file(title_file);
    if (file.open(QIODevice::ReadOnly)) title = QString::fromUtf8(file.readAll());
  }
  window.SetMovieFile(movie);
  window.SetQuestionTitle(title);
  window.SetExamineeFolder(examinee_folder);
  if (max_bytes > 0) window.SetMaxBytes(max_bytes);
  window.SetTextCodePage(args.code_page.isEmpty() ? pingfen::runtime::Settings().Get(
                                                        pingfen::runtime::key::kAnsiCodePage)
                                                  : args.code_page.toStdString());
  int exit_code = 0;
  if (args.exit_when_shown) {
    QObject::connect(&window, &pingfen::demoplayer::DemoPlayerWindow::MovieReady, &window, [&] {
      std::printf("shown after %lld ms, at %lld\n", static_cast<long long>(since_start.elapsed()),
                  static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
      window.done(0);
    });
    QObject::connect(&window, &pingfen::demoplayer::DemoPlayerWindow::MovieFailed, &window, [&] {
      exit_code = 1;
      QTimer::singleShot(0, &window, [&] { window.done(1); });
    });
  }
  window.PlayFlash();
  return exit_code;
}
