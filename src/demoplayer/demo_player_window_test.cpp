// The player window with the real browser engine and Ruffle, under a
// virtual X display (see CMakeLists.txt: xvfb-run). The movies are made by
// the tests themselves: an SWF header, a background colour and N frames.
#include "demoplayer/demo_player_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>

#include "demoplayer/local_file_server.h"
#include "demoplayer/player_environment.h"
#include "media/demo_player_channel.h"
#include "media/demo_player_standby.h"
#include "platform/linux_platform.h"
#include "platform/proc_entries.h"
#include "qt_test_main.h"

namespace pingfen::demoplayer {
namespace {

using namespace std::chrono_literals;

// The browser engine's settings are read when the application is made.
const qt_testing::BeforeApplication kWebEngine(PrepareWebEngineEnvironment);

// An uncompressed SWF: 200 x 150 pixels, `frames` frames at `rate` per
// second, a background colour and nothing else.
QByteArray MakeSwf(int frames, int rate, QRgb background) {
  // The body is collected apart from the 8-byte file header because that header holds the total
  // length. It comes to 9 bytes of RECT, 4 of rate and frame count, 5 for the colour tag, 2 per
  // frame and 2 for the end tag: 220 bytes for 100 frames, so a file of 228.
  QByteArray body;
  // RECT: 5-bit field size, then xmin, xmax, ymin, ymax in twips.
  const int nbits = 15;
  // A pixel is 20 twips, so the stage is 4000 by 3000 twips. The fields are signed, and 15 bits
  // reach 16383, which leaves room for both; a larger stage may need a larger nbits.
  const int values[4] = {0, 200 * 20, 0, 150 * 20};
  std::vector<bool> bits;
  for (int i = 4; i >= 0; --i) bits.push_back(nbits >> i & 1);
  for (int value : values)
    for (int i = nbits - 1; i >= 0; --i) bits.push_back(value >> i & 1);
  while (bits.size() % 8) bits.push_back(false);
  // Bits are packed with the highest first. The RECT takes 5 + 4 * 15 = 65 bits, padded above to
  // 72, so 9 bytes; the first is 01111 followed by three zero bits of xmin, 0x78. Without the
  // padding the last pass would read past the end of the vector.
  for (std::size_t i = 0; i < bits.size(); i += 8) {
    char byte = 0;
    for (int b = 0; b < 8; ++b) byte = static_cast<char>(byte << 1 | bits[i + b]);
    body += byte;
  }
  // SWF stores its numbers with the low byte first, so 0x0243 goes out as 43 02.
  auto u16 = [&body](int value) {
    body += static_cast<char>(value & 0xFF);
    body += static_cast<char>(value >> 8 & 0xFF);
  };
  u16(rate << 8);  // 8.8 fixed point
  u16(frames);
  // A short tag header keeps the tag code above the lowest six bits and the length of the tag's
  // data in those six. Code 9 with 3 colour bytes gives 0x0243; the ShowFrame and End tags below
  // carry no data, so their length bits stay 0.
  u16(9 << 6 | 3);  // SetBackgroundColor
  body += static_cast<char>(qRed(background));
  body += static_cast<char>(qGreen(background));
  body += static_cast<char>(qBlue(background));
  for (int i = 0; i < frames; ++i) u16(1 << 6);  // ShowFrame
  u16(0);                                        // End
  QByteArray swf("FWS");
  swf += static_cast<char>(8);
  // The declared length covers the 8 header bytes too. The tests of incomplete movies rest on it:
  // with 50 frames it says 128, which no longer fits once the file is cut to 40 bytes.
  const quint32 length = 8 + body.size();
  for (int i = 0; i < 4; ++i) swf += static_cast<char>(length >> (8 * i) & 0xFF);
  return swf + body;
}

// Polls the condition while running the event loop of this thread, where the window's timers, the
// sockets and the script answers are delivered; a plain sleep would hold them all up. The
// condition is tested before the clock, so one that already holds returns true at once, without
// handling any events, and one that comes true during the last pass still counts.
bool WaitFor(const std::function<bool()>& condition, int limit_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > limit_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return true;
}

// Lets time pass with events still handled, by waiting for something that cannot happen. Used
// where a test must show that nothing changes, so there is no event to wait for.
void Pause(int ms) {
  WaitFor([] { return false; }, ms);
}

// Makes movie files in a temporary folder and opens windows on them. The folder belongs to the
// fixture and the windows are locals of the test bodies, so a window is gone before its movie file
// is deleted.
class PlayerTest : public ::testing::Test {
 protected:
  // The file is closed, and so flushed, when `file` goes out of scope on return; the caller gets
  // the full path of a finished file. Writing the same name again replaces the content.
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
  // The title, folder and code page are set before OpenMovie, as a caller would do. OpenMovie is
  // used rather than PlayFlash because it has no modal loop, which leaves the test in control of
  // the window. The movie is usually still loading on return, so callers wait for IsReady.
  std::unique_ptr<DemoPlayerWindow> Open(const QString& movie) {
    auto window = std::make_unique<DemoPlayerWindow>(PINGFEN_RUFFLE_DIR);
    window->SetMovieFile(movie);
    window->SetQuestionTitle("{\\rtf1\\ansi \\'b4\\'f2\\'bf\\'aa%user%\\par}");
    window->SetExamineeFolder("/home/ks/");
    window->SetTextCodePage("GB18030");
    window->OpenMovie();
    return window;
  }
  template <typename T>
  T* Child(DemoPlayerWindow& window, const char* name) {
    // Looks the control up by object name through the whole widget tree, so the object names are
    // part of what these tests depend on: renaming one in the window breaks them.
    T* child = window.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QTemporaryDir folder;
};

TEST(QuestionPanelText, ReadsTheRichTextInTheSettingsCodePage) {
  const QString title = "{\\rtf1\\ansi \\'b4\\'f2\\'bf\\'aa%user%\\par %user%}";
  // The four \'hh bytes form two characters in GB18030. The \par becomes a line break, and the
  // second %user% stays as it is because one replacement is made.
  EXPECT_EQ(QuestionPanelText(title, "/home/ks/", "GB18030"), "打开/home/ks/\n%user%");
  // The same four bytes read as CP1252 are four separate characters, which shows that the code
  // page argument is really used when the text names none.
  EXPECT_EQ(QuestionPanelText(title, "/home/ks/", "CP1252"), "´ò¿ª/home/ks/\n%user%");
  // The document's own code page wins.
  EXPECT_EQ(QuestionPanelText("{\\rtf1\\ansicpg936 \\'b4\\'f2}", "", "CP1252"), "打");
  // Text that is not RTF is taken as it stands, yet its %user% is still replaced.
  EXPECT_EQ(QuestionPanelText("plain %user%", "/x/", "GB18030"), "plain /x/");
  // A line end that closes plain text is kept.
  EXPECT_EQ(QuestionPanelText("plain \n", "", "GB18030"), "plain \n");
}

// The missing path is dropped by SetMovieFile, so PlayFlash finds no movie name and returns. The
// second half checks the same through the player program, which must end by itself with exit code
// 0.
TEST_F(PlayerTest, AMissingFileReturnsAtOnceWithoutAWindow) {
  DemoPlayerWindow window(PINGFEN_RUFFLE_DIR);
  window.SetMovieFile(folder.filePath("missing.Swf"));
  EXPECT_EQ(window.PlayFileName(), "");
  window.PlayFlash();  // would block if it showed the modal window
  EXPECT_FALSE(window.isVisible());

  QProcess player;
  player.start(PINGFEN_PLAYER, {folder.filePath("missing.Swf")});
  ASSERT_TRUE(player.waitForFinished(10000));
  EXPECT_EQ(player.exitCode(), 0);
}

TEST_F(PlayerTest, PlaysPausesContinuesAndStopsBackToFrameZero) {
  auto window = Open(Write("17.Swf", MakeSwf(100, 10, qRgb(0x20, 0x80, 0x20))));
  // Waiting for a problem as well as for readiness lets a failed load end the wait at once, and
  // the next check then prints its text, instead of using up the 90 seconds.
  ASSERT_TRUE(WaitFor([&] { return window->IsReady() || !window->Problem().isEmpty(); }, 90000))
      << "the movie did not load";
  ASSERT_EQ(window->Problem(), "");
  EXPECT_EQ(window->TotalFrames(), 100);
  auto* slider = Child<QSlider>(*window, "SliderProgress");
  auto* play = Child<QPushButton>(*window, "CmdPlay");
  auto* pause = Child<QPushButton>(*window, "CmdPause");
  auto* stop = Child<QPushButton>(*window, "CmdStop");
  EXPECT_EQ(slider->maximum(), 100);
  // The movie starts by itself once loaded, so play is disabled already, before anything is
  // clicked.
  EXPECT_FALSE(play->isEnabled());
  EXPECT_EQ(Child<QTextEdit>(*window, "RichTextBox1")->toPlainText(), "打开/home/ks/");

  // Plays: the slider follows.
  ASSERT_TRUE(WaitFor([&] { return window->IsPlaying() && slider->value() >= 5; }, 15000));

  pause->click();
  EXPECT_EQ(pause->text(), "继续");
  // The pause may take effect after the click returns, so the frame to compare with is read once
  // the clock has stopped.
  ASSERT_TRUE(WaitFor([&] { return !window->IsPlaying(); }, 5000));
  const int paused_at = window->CurrentFrame();
  // At 10 frames per second a movie that was still running would move on by about 12 frames in
  // this time.
  Pause(1200);
  EXPECT_EQ(window->CurrentFrame(), paused_at);
  EXPECT_EQ(slider->value(), paused_at);

  pause->click();  // continue from the same frame
  EXPECT_EQ(pause->text(), "暂停");
  ASSERT_TRUE(WaitFor([&] { return window->CurrentFrame() > paused_at; }, 10000));
  EXPECT_LT(window->CurrentFrame(), paused_at + 20) << "it went on, it did not start over";

  stop->click();
  // Slider, frame and buttons are checked with no event handling after the click, so stop has to
  // reset them before it returns, without waiting for the movie to reload.
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(window->CurrentFrame(), 0);
  EXPECT_TRUE(play->isEnabled());
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_FALSE(pause->isEnabled());
  ASSERT_TRUE(WaitFor([&] { return window->IsReady(); }, 60000)) << "reloaded at frame 0";
  // Long enough for about 12 frames, so a reloaded movie that began to play without being told to
  // would show up here.
  Pause(1200);
  EXPECT_FALSE(window->IsPlaying());
  EXPECT_EQ(window->CurrentFrame(), 0);

  play->click();
  ASSERT_TRUE(WaitFor([&] { return slider->value() >= 3; }, 15000));
  EXPECT_EQ(window->BlockedRequests(), 0) << "the page only asked for its own files";
}

TEST_F(PlayerTest, TheMovieCannotReachTheNetworkOrOtherFiles) {
  // The file lies in the same folder as the movie, so being next to a served file must not be
  // enough to make it readable.
  Write("secret.txt", "TOPSECRET-42");
  auto window = Open(Write("17.Swf", MakeSwf(20, 10, qRgb(0, 0, 0x80))));
  ASSERT_TRUE(WaitFor([&] { return window->IsReady(); }, 90000));
  auto* view = Child<QWebEngineView>(*window, "Flash");
  // The engine-level block holds even for what the page's own policy does
  // not cover, such as navigating the page away.
  view->page()->runJavaScript("window.location.href = 'http://192.0.2.1/x';");
  // The count comes from the request interceptor, so it rises when the engine itself refuses the
  // navigation.
  EXPECT_TRUE(WaitFor([&] { return window->BlockedRequests() >= 1; }, 10000));
  // A local file never shows, however the page asks for it.
  view->page()->runJavaScript("window.location.href = 'file://" + folder.filePath("secret.txt") +
                              "';");
  // A refused navigation gives nothing to wait for, so the page gets a fixed time in which the
  // text could have appeared.
  Pause(1500);
  QString text;
  bool answered = false;
  // The answer arrives later through the event loop and is written into the two locals above, so
  // the wait must come before `text` is read.
  view->page()->runJavaScript("document.documentElement.outerHTML", [&](const QVariant& html) {
    text = html.toString();
    answered = true;
  });
  ASSERT_TRUE(WaitFor([&] { return answered; }, 10000));
  EXPECT_FALSE(text.contains("TOPSECRET")) << text.toStdString();
}

TEST_F(PlayerTest, TheQuestionPanelCannotLeaveTheMovieArea) {
  auto window = Open(Write("17.Swf", MakeSwf(20, 10, qRgb(0x80, 0, 0))));
  // The panel starts hidden; this button toggles it, and its caption names what the next click
  // would do.
  Child<QPushButton>(*window, "Command1")->click();
  auto* panel = Child<QWidget>(*window, "Picture1");
  auto* area = Child<QWidget>(*window, "PicView");
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(Child<QPushButton>(*window, "Command1")->text(), "隐藏题面");

  // Sends a press, 50 moves and a release straight to the panel. sendEvent returns after the event
  // is handled, so the panel has already moved when the next local position is worked out; mapping
  // from the global point each time accounts for that shift. Every step is taken from the whole
  // distance, so rounding does not add up and step 50 lands exactly on `by`.
  auto drag = [&](QPoint by) {
    const QPoint start(20, 5);
    const QPoint global = panel->mapToGlobal(start);
    QMouseEvent press(QEvent::MouseButtonPress, start, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
    // Many small steps, as a hand drags.
    for (int step = 1; step <= 50; ++step) {
      const QPoint local = panel->mapFromGlobal(global + by * step / 50);
      QMouseEvent move(QEvent::MouseMove, local, global + by * step / 50, Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(panel, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, start, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(panel, &release);
  };
  // At 96 DPI a pixel is 1440 / 96 = 15 twips, so integer division gives 13; the check below
  // allows one pixel less.
  const int margin = 200 / 15;  // 200 twips at 96 DPI
  for (QPoint by :
       {QPoint(5000, 5000), QPoint(-5000, -5000), QPoint(5000, -5000), QPoint(-5000, 5000)}) {
    // Each drag goes far beyond the screen and starts where the last one ended, so the four
    // together push the panel against every side of the area.
    drag(by);
    const QRect inside = panel->geometry().intersected(area->rect());
    EXPECT_GE(inside.width(), margin - 1) << by.x() << "," << by.y();
    EXPECT_GT(inside.height(), 0) << by.x() << "," << by.y();
  }
  // The last drag above left the panel at the bottom left. Moving it up first gives the 20 pixels
  // downwards room, so the next drag meets no limit and must be followed exactly.
  drag(QPoint(-40, -40));
  const QPoint before = panel->pos();
  drag(QPoint(30, 20));
  EXPECT_EQ(panel->pos(), before + QPoint(30, 20)) << "a move inside the area is followed";

  Child<QPushButton>(*window, "Command2")->click();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(Child<QPushButton>(*window, "Command1")->text(), "显示题面");
}

// Each file fails a different check, and the message names the file without its folder. The
// problem is read straight after OpenMovie with no wait, so these checks must finish before it
// returns.
TEST_F(PlayerTest, FilesThatAreNoMovieSayWhy) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* problem;
  } cases[] = {
      {"empty.Swf", "", "演示文件是空文件，无法播放：empty.Swf"},
      {"page.Swf", "<html>not flash</html>", "演示文件不是Flash动画或视频文件，无法播放：page.Swf"},
      {"cut.Swf", MakeSwf(50, 10, qRgb(1, 2, 3)).left(40), "演示文件不完整，无法播放：cut.Swf"},
      // A packed movie whose stream is damaged from its first bytes.
      {"damaged.Swf", QByteArray("CWS\x08\x40\x00\x00\x00\xff\xff damaged stream", 27),
       "演示文件已损坏，无法播放：damaged.Swf"},
  };
  for (const Case& c : cases) {
    auto window = Open(Write(c.name, c.bytes));
    EXPECT_EQ(window->Problem(), QString::fromUtf8(c.problem));
    auto* message = Child<QWidget>(*window, "Message");
    EXPECT_TRUE(message->isVisible());
    EXPECT_FALSE(Child<QPushButton>(*window, "CmdPause")->isEnabled());
    // Whatever is wrong with the movie, the full-screen window must leave a way out.
    EXPECT_TRUE(Child<QPushButton>(*window, "CmdExit")->isEnabled());
  }
}

TEST_F(PlayerTest, AMissingRuffleInstallationIsSaid) {
  DemoPlayerWindow window(folder.filePath("no-ruffle"));
  // The movie itself is valid, so the absent Ruffle folder is what stops it.
  window.SetMovieFile(Write("17.Swf", MakeSwf(10, 10, qRgb(1, 2, 3))));
  window.OpenMovie();
  EXPECT_TRUE(window.Problem().startsWith("未找到Flash播放组件(Ruffle)"))
      << window.Problem().toStdString();
}

// --- the player's own server ---------------------------------------------------

class LocalFileServerTest : public ::testing::Test {
 protected:
  // Lays out one servable file, one in a subfolder, and one outside the mounted folder that a link
  // inside it points to. The movie's ten digits equal their own offsets, which makes the range
  // answers easy to read. The token is read after Start.
  void SetUp() override {
    QDir(folder.path()).mkpath("movie/sub");
    QFile movie(folder.filePath("movie/17.Swf"));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.write("0123456789");
    movie.close();
    QFile hidden(folder.filePath("movie/sub/other.Swf"));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    QFile outside(folder.filePath("secret.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("TOPSECRET");
    outside.close();
    QFile::link(folder.filePath("secret.txt"), folder.filePath("movie/link.Swf"));
    server.MountFolder("movie", folder.filePath("movie"));
    server.AddPage("page", "player.html", "<html></html>");
    ASSERT_TRUE(server.Start());
    // The base address has the token as its first path segment: section 0 is the empty piece
    // before the leading slash, section 1 the token.
    token = QUrl(server.BaseUrl()).path().section('/', 1, 1).toLatin1();
  }
  // The whole answer to one raw request.
  QByteArray Ask(const QByteArray& path, const QByteArray& extra_headers = "") {
    // A bare socket sends the path exactly as written; a browser or URL class could tidy away the
    // dot segments these tests are about.
    QTcpSocket client;
    QByteArray answer;
    bool closed = false;
    // The handlers are connected before the connection is opened, so no early data or close is
    // missed. The end of the answer is taken to be the server closing the connection, without
    // reading a length.
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { answer += client.readAll(); });
    QObject::connect(&client, &QTcpSocket::disconnected, [&] { closed = true; });
    client.connectToHost(QHostAddress::LocalHost, server.port());
    client.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra_headers + "\r\n");
    EXPECT_TRUE(WaitFor([&] { return closed; }, 5000)) << path.toStdString();
    return answer + client.readAll();
  }
  // The body starts after the first blank line, the 4 bytes of which are skipped.
  static QByteArray Body(const QByteArray& answer) {
    return answer.mid(answer.indexOf("\r\n\r\n") + 4);
  }

  QTemporaryDir folder;
  // Declared after the folder, so it is destroyed first and does not outlive the files it serves.
  LocalFileServer server;
  QByteArray token;
};

TEST_F(LocalFileServerTest, ServesTheMovieWholeOrByRange) {
  const QByteArray movie = "/" + token + "/movie/17.Swf";
  const QByteArray whole = Ask(movie);
  EXPECT_TRUE(whole.startsWith("HTTP/1.1 200")) << whole.toStdString();
  EXPECT_TRUE(whole.contains("Content-Type: application/x-shockwave-flash"));
  EXPECT_EQ(Body(whole), "0123456789");
  // Both ends of a range are included, so 2-5 is four bytes. A leading minus counts from the end,
  // and an end past the file is cut to its last byte. Only a start past the last byte, here 10
  // with the last at 9, is refused.
  struct Case {
    const char* range;
    const char* status;
    const char* body;
  } cases[] = {
      {"bytes=2-5", "HTTP/1.1 206", "2345"}, {"bytes=7-", "HTTP/1.1 206", "789"},
      {"bytes=-3", "HTTP/1.1 206", "789"},   {"bytes=4-99", "HTTP/1.1 206", "456789"},
      {"bytes=10-", "HTTP/1.1 416", ""},
  };
  for (const Case& c : cases) {
    const QByteArray answer = Ask(movie, QByteArray("Range: ") + c.range + "\r\n");
    EXPECT_TRUE(answer.startsWith(c.status)) << c.range << ": " << answer.toStdString();
    EXPECT_EQ(Body(answer), c.body) << c.range;
  }
  EXPECT_EQ(Body(Ask("/" + token + "/page/player.html")), "<html></html>");
}

TEST_F(LocalFileServerTest, NothingElseIsServed) {
  // In order: no token, a wrong token, ways of climbing out with plain or encoded dots and
  // slashes, an encoded zero byte, a subfolder, a link leading outside, a folder, an unmounted
  // name and an unknown page. The same 404 for each gives no hint as to why.
  const QByteArray paths[] = {"/movie/17.Swf",
                              "/wrongtoken/movie/17.Swf",
                              "/" + token + "/movie/../secret.txt",
                              "/" + token + "/movie/%2e%2e%2fsecret.txt",
                              "/" + token + "/movie/..%2Fsecret.txt",
                              "/" + token + "/movie/..%5Csecret.txt",
                              "/" + token + "/movie/17.Swf%00.txt",
                              "/" + token + "/movie/sub/other.Swf",
                              "/" + token + "/movie/link.Swf",
                              "/" + token + "/movie/sub",
                              "/" + token + "/other/x",
                              "/" + token + "/page/missing.html"};
  for (const QByteArray& path : paths) {
    const QByteArray answer = Ask(path);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 404"))
        << path.toStdString() << ": " << answer.left(40).toStdString();
    EXPECT_FALSE(answer.contains("TOPSECRET"));
  }
  // Ownership needs host, port and token together: the second address has the right port but
  // another first segment, the third the right token but another host.
  EXPECT_TRUE(server.Owns(QUrl(server.BaseUrl() + "movie/17.Swf")));
  EXPECT_FALSE(server.Owns(QUrl("http://127.0.0.1:" + QString::number(server.port()) + "/x/")));
  EXPECT_FALSE(server.Owns(QUrl("http://192.0.2.1/" + token + "/movie/17.Swf")));
}

// The colour at the centre of the X screen: what a person sees.
QRgb ScreenCentre() {
  QScreen* screen = QApplication::primaryScreen();
  // Window id 0 stands for the whole screen, so this sees what is really displayed rather than
  // what a widget reports.
  const QImage shot = screen->grabWindow(0).toImage();
  return shot.pixel(shot.width() / 2, shot.height() / 2);
}

bool NearColour(QRgb got, QRgb want) {
  // Each channel may differ by up to 23, which absorbs small rendering differences. Against the
  // test green, whose red is 32, a black screen still fails.
  return std::abs(qRed(got) - qRed(want)) < 24 && std::abs(qGreen(got) - qGreen(want)) < 24 &&
         std::abs(qBlue(got) - qBlue(want)) < 24;
}

// A player readied before its movie is known (the results window's waiting
// player) shows the movie it is then handed, with the movie's own frame
// count, not the warm-up's; the file checks still apply.
TEST_F(PlayerTest, APreparedWindowShowsTheMovieItIsHanded) {
  const QRgb green = qRgb(0x20, 0x80, 0x20);
  DemoPlayerWindow window(PINGFEN_RUFFLE_DIR);
  window.Prepare();
  EXPECT_FALSE(window.isVisible()) << "nothing shows while the player waits";
  Pause(3000);  // the page and Ruffle come up meanwhile
  // Shows that the screen is not green beforehand, which gives the later colour check its meaning.
  EXPECT_FALSE(NearColour(ScreenCentre(), green));
  window.SetMovieFile(Write("17.Swf", MakeSwf(100, 10, green)));
  window.OpenMovie();
  ASSERT_TRUE(WaitFor([&] { return window.IsReady() || !window.Problem().isEmpty(); }, 30000));
  EXPECT_EQ(window.Problem(), "");
  EXPECT_EQ(window.TotalFrames(), 100);
  // A movie can be ready before its first frame is painted, hence a second wait.
  EXPECT_TRUE(WaitFor([] { return NearColour(ScreenCentre(), green); }, 10000))
      << "the movie is on the screen";
  EXPECT_EQ(window.BlockedRequests(), 0);

  DemoPlayerWindow damaged(PINGFEN_RUFFLE_DIR);
  damaged.Prepare();
  damaged.SetMovieFile(Write("cut.Swf", MakeSwf(50, 10, green).left(40)));
  damaged.OpenMovie();
  EXPECT_EQ(damaged.Problem(), "演示文件不完整，无法播放：cut.Swf");
}

// The waiting player rests once Ruffle is up: no frames, every audio context
// suspended, no gamepads for the engine to poll; a movie wakes its sound.
TEST_F(PlayerTest, AWaitingPlayerRestsUntilItsMovieComes) {
  DemoPlayerWindow window(PINGFEN_RUFFLE_DIR);
  window.Prepare();
  auto* view = Child<QWebEngineView>(window, "Flash");
  auto state = [&] {
    QString text;
    bool answered = false;
    view->page()->runJavaScript(
        "JSON.stringify({warm: pingfen.warm, gamepads: navigator.getGamepads().length,"
        " playing: (document.querySelector('#stage > *') || {ruffle: () => ({})}).ruffle()"
        ".isPlaying === true, audio: pingfenAudioContexts.map((c) => c.state).join()})",
        [&](const QVariant& result) {
          text = result.toString();
          answered = true;
        });
    WaitFor([&] { return answered; }, 10000);
    return text;
  };
  // Asks the page afresh on each pass. An answer that does not come leaves an empty text, which
  // counts as not yet warm.
  ASSERT_TRUE(WaitFor([&] { return state().contains("\"warm\":true"); }, 60000)) << "warmed up";
  Pause(500);
  const QString resting = state();
  EXPECT_TRUE(resting.contains("\"gamepads\":0")) << resting.toStdString();
  EXPECT_TRUE(resting.contains("\"playing\":false")) << resting.toStdString();
  EXPECT_FALSE(resting.contains("running")) << resting.toStdString();

  window.SetMovieFile(Write("17.Swf", MakeSwf(100, 10, qRgb(0x20, 0x80, 0x20))));
  window.OpenMovie();
  ASSERT_TRUE(WaitFor([&] { return window.IsReady(); }, 30000));
  EXPECT_TRUE(WaitFor([&] { return state().contains("\"playing\":true"); }, 10000));
  EXPECT_FALSE(state().contains("suspended")) << state().toStdString();
}

// pingfen-demo-player --standby as the results window runs it: on its
// private input channel.
class StandbyPlayerTest : public PlayerTest {
 protected:
  // The player leads its own process group, and the browser engine's helpers run in it, so an
  // empty group means that they are gone as well. They may end a little after the player, hence
  // the wait.
  static bool GroupGone(int group) {
    return WaitFor([group] { return platform::RunningGroupMembers(group).empty(); }, 10000);
  }
  platform::LinuxPlatform platform;
};

TEST_F(StandbyPlayerTest, TheWaitingPlayerPlaysTheMovieItIsHandedAndOnlyAFileThatIsOne) {
  const struct {
    const char* name;
    QByteArray bytes;
    int exit_code;  // --exit-when-shown: 0 shown, 1 refused
  } cases[] = {
      {"17.Swf", MakeSwf(20, 10, qRgb(0x20, 0x80, 0x20)), 0},
      {"cut.Swf", MakeSwf(20, 10, qRgb(1, 2, 3)).left(40), 1},
  };
  for (const auto& c : cases) {
    const platform::ProcessHandle player =
        platform.StartProcessWithInput(PINGFEN_PLAYER, {"--standby", "--exit-when-shown"});
    ASSERT_TRUE(player);
    media::DemoPlayerRequest request;
    request.movie = Write(c.name, c.bytes).toStdString();
    request.title_rtf = "题面";
    // The request is sent without waiting for the player to come up; it can lie in the channel
    // until it is read.
    ASSERT_TRUE(platform.WriteProcessInput(player, media::EncodePlayerRequest(request), 5000ms));
    const platform::WaitOutcome outcome = platform.WaitProcess(player, 60000ms);
    // The way the process ended is checked next to its code, since the code counts only if the
    // player ended by itself within the limit.
    EXPECT_EQ(outcome.result, platform::WaitResult::kExited) << c.name;
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.name;
    EXPECT_TRUE(GroupGone(player.id)) << c.name;
  }
}

TEST_F(StandbyPlayerTest, APlayerNobodyNeededIsGoneWhenItsChannelClosesOrTheWindowRunEnds) {
  // Its channel closed (as when the module ends in any way): it ends itself.
  const platform::ProcessHandle player =
      platform.StartProcessWithInput(PINGFEN_PLAYER, {"--standby"});
  ASSERT_TRUE(player);
  Pause(1500);  // well into the browser engine's start
  platform.CloseProcessInput(player);
  const platform::WaitOutcome outcome = platform.WaitProcess(player, 30000ms);
  EXPECT_EQ(outcome.result, platform::WaitResult::kExited);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_TRUE(GroupGone(player.id));

  // The window run ends: the waiting player and its engine are gone.
  int group = 0;
  {
    media::DemoPlayerStandby standby(platform, PINGFEN_PLAYER);
    standby.Start();
    Pause(1500);
    ASSERT_TRUE(standby.Waiting());
    group = standby.WaitingProcess().id;  // it leads its own group
    // More than one member means that the player has helpers running; otherwise the last check
    // would say nothing about them.
    EXPECT_GT(platform::RunningGroupMembers(group).size(), 1u)
        << "the browser engine's helpers run";
  }
  ASSERT_NE(group, 0);
  EXPECT_TRUE(GroupGone(group));
}

}  // namespace
}  // namespace pingfen::demoplayer
