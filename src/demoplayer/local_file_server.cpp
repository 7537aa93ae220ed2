/*
 * Answers one GET or HEAD request per connection on the loopback interface and then closes it. The
 * constructor hooks each new connection to Serve, which collects the request head, splits the path
 * into token, mount and name, and looks among the in-memory pages before the mounted folders.
 * Short answers go out whole through Reply, while file contents go through StreamFile piece by
 * piece. All of it runs from socket signals, so the owner's event loop must be running, and
 * BaseUrl and Owns are of use only after Start has succeeded, since they need the port.
 */
#include "demoplayer/local_file_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>
#include <memory>

#include "platform/path_text.h"

namespace pingfen::demoplayer {
namespace {

// Both the largest single read and the amount of unsent data at which StreamFile stops reading, so
// a big video never sits in memory whole.
constexpr qint64 kChunk = 256 * 1024;

QByteArray MimeType(const QString& name) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  if (suffix == "html") return "text/html; charset=utf-8";
  if (suffix == "js") return "text/javascript";
  if (suffix == "wasm") return "application/wasm";
  if (suffix == "swf") return "application/x-shockwave-flash";
  if (suffix == "mp4") return "video/mp4";
  if (suffix == "webm") return "video/webm";
  if (suffix == "map" || suffix == "json") return "application/json";
  return "application/octet-stream";
}

void Reply(QTcpSocket* socket, const QByteArray& status, const QByteArray& headers,
           const QByteArray& body) {
  socket->write("HTTP/1.1 " + status + "\r\n" + headers +
                "Content-Length: " + QByteArray::number(body.size()) +
                "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body);
  // Closes only after the bytes written above have gone out.
  socket->disconnectFromHost();
}

// Streams [from, to] of a file in chunks as the socket drains.
void StreamFile(QTcpSocket* socket, std::shared_ptr<QFile> file, qint64 from, qint64 to) {
  // The position is shared because the lambda is copied into the connection below and runs long
  // after this function has returned. It keeps the file open too.
  auto next = std::make_shared<qint64>(from);
  auto pump = [socket, file, next, to] {
    while (*next <= to && socket->bytesToWrite() < kChunk) {
      file->seek(*next);
      const QByteArray bytes = file->read(std::min(kChunk, to - *next + 1));
      if (bytes.isEmpty()) {
        // The promised length has already been sent, so a broken connection tells the client that
        // the file is incomplete.
        socket->abort();
        return;
      }
      *next += bytes.size();
      socket->write(bytes);
    }
    if (*next > to) socket->disconnectFromHost();
  };
  // Each time some bytes have left, the next piece is read. With the socket as context, the
  // connection and the file it holds go when the socket is deleted.
  QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
  pump();
}

}  // namespace

LocalFileServer::LocalFileServer(QObject* parent) : QObject(parent) {
  const quint64 a = QRandomGenerator::system()->generate64();
  const quint64 b = QRandomGenerator::system()->generate64();
  // 128 random bits from the system's generator, written in hex without leading zeros, so the
  // length can vary.
  token_ = QString::number(a, 16) + QString::number(b, 16);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
      // Data that came before the signal was connected may not be announced again. Serve ignores a
      // request it has already answered, so an extra call does no harm.
      if (socket->bytesAvailable() > 0) Serve(socket);
    }
  });
}

void LocalFileServer::MountFolder(const QString& mount, const QString& folder) {
  folders_.insert(mount, folder);
}

void LocalFileServer::AddPage(const QString& mount, const QString& name, const QByteArray& bytes) {
  pages_[mount].insert(name, bytes);
}

bool LocalFileServer::Start() { return server_.listen(QHostAddress::LocalHost, 0); }

QString LocalFileServer::BaseUrl() const {
  return QString("http://127.0.0.1:%1/%2/").arg(port()).arg(token_);
}

bool LocalFileServer::Owns(const QUrl& url) const {
  return url.scheme() == "http" && url.host() == "127.0.0.1" && url.port() == port() &&
         url.path().startsWith("/" + token_ + "/");
}

void LocalFileServer::Serve(QTcpSocket* socket) {
  if (socket->property("served").toBool()) return;
  // Wait for the whole request head.
  QByteArray head = socket->property("head").toByteArray() + socket->readAll();
  // A head may arrive in several pieces. They are kept on the socket until the blank line comes,
  // and a client that sends over 64 KB without one is cut off.
  if (!head.contains("\r\n\r\n")) {
    if (head.size() > 64 * 1024) socket->abort();
    socket->setProperty("head", head);
    return;
  }
  socket->setProperty("served", true);
  const QList<QByteArray> request_line = head.left(head.indexOf("\r\n")).split(' ');
  if (request_line.size() < 2 || (request_line[0] != "GET" && request_line[0] != "HEAD")) {
    Reply(socket, "405 Method Not Allowed", "", "");
    return;
  }
  // Decoding comes before splitting, so an escaped slash counts as a separator:
  // movie/..%2Fsecret.txt gives four parts with the token and is refused below.
  const QStringList parts =
      QUrl::fromPercentEncoding(request_line[1].split('?').first()).split('/', Qt::SkipEmptyParts);
  if (parts.size() != 3 || parts[0] != token_ || !platform::IsPlainName(parts[2].toStdString())) {
    Reply(socket, "404 Not Found", "", "");
    return;
  }
  const QString& mount = parts[1];
  const QString& name = parts[2];
  const QByteArray type = "Content-Type: " + MimeType(name) + "\r\n";
  // A mount that has pages is served from memory alone; a folder mounted under the same name is
  // not consulted.
  if (pages_.contains(mount)) {
    const auto page = pages_[mount].constFind(name);
    if (page == pages_[mount].constEnd()) return Reply(socket, "404 Not Found", "", "");
    return Reply(socket, "200 OK", type, request_line[0] == "HEAD" ? QByteArray() : *page);
  }
  if (!folders_.contains(mount)) return Reply(socket, "404 Not Found", "", "");
  auto file = std::make_shared<QFile>(QDir(folders_[mount]).filePath(name));
  // A link that leads out of the folder is not the folder's file.
  const QFileInfo info(file->fileName());
  // Links are resolved on both sides, so a folder that is itself reached through a link still
  // matches, while the file must really lie directly in it.
  const QString folder = QDir(folders_[mount]).canonicalPath();
  if (!info.isFile() || QFileInfo(info.canonicalFilePath()).absolutePath() != folder ||
      !file->open(QIODevice::ReadOnly))
    return Reply(socket, "404 Not Found", "", "");

  // A single byte range, which the video element asks for to seek.
  const qint64 size = file->size();
  // Both ends count. An empty file gives a last position of -1, which is why size 0 is handled
  // apart below.
  qint64 from = 0, to = size - 1;
  QByteArray status = "200 OK";
  static const QRegularExpression range(R"(\r\nRange:\s*bytes=(\d*)-(\d*))",
                                        QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = range.match(QString::fromLatin1(head));
  if (match.hasMatch() && size > 0) {
    if (!match.captured(1).isEmpty()) {
      from = match.captured(1).toLongLong();
      if (!match.captured(2).isEmpty()) to = std::min(to, match.captured(2).toLongLong());
    } else if (!match.captured(2).isEmpty()) {
      // Only a second number means that many bytes from the end: -3 of 10 bytes starts at 7.
      // Asking for more than there is starts at 0.
      from = std::max<qint64>(0, size - match.captured(2).toLongLong());
    }
    if (from > to || from >= size) {
      return Reply(socket, "416 Range Not Satisfiable",
                   "Content-Range: bytes */" + QByteArray::number(size) + "\r\n", "");
    }
    status = "206 Partial Content";
  }
  QByteArray headers = "HTTP/1.1 " + status + "\r\n" + type + "Accept-Ranges: bytes\r\n" +
                       "Content-Length: " + QByteArray::number(size == 0 ? 0 : to - from + 1) +
                       "\r\nConnection: close\r\nCache-Control: no-store\r\n";
  if (status.startsWith("206"))
    headers += "Content-Range: bytes " + QByteArray::number(from) + "-" + QByteArray::number(to) +
               "/" + QByteArray::number(size) + "\r\n";
  socket->write(headers + "\r\n");
  // The headers are the whole answer here; otherwise StreamFile closes the connection once the
  // last byte is sent.
  if (request_line[0] == "HEAD" || size == 0) {
    socket->disconnectFromHost();
    return;
  }
  StreamFile(socket, file, from, to);
}

}  // namespace pingfen::demoplayer
