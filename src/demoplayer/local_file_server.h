// The player's own web server on 127.0.0.1: the page, Ruffle's files and
// the files of the movie's folder, nothing else. Ruffle fetches its
// WebAssembly and the movie, which browsers refuse over file:// URLs, so
// the files go over HTTP on the loopback interface. Every path starts with
// a random token, so that another local user cannot read the movie.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace pingfen::demoplayer {

class LocalFileServer : public QObject {
  Q_OBJECT

 public:
  explicit LocalFileServer(QObject* parent = nullptr);

  // Serves /<token>/<mount>/<name> from `folder` (flat: names without
  // separators only).
  void MountFolder(const QString& mount, const QString& folder);
  // Serves /<token>/<mount>/<name> from memory.
  void AddPage(const QString& mount, const QString& name, const QByteArray& bytes);
  bool Start();  // listens on 127.0.0.1, any free port

  quint16 port() const { return server_.serverPort(); }
  // http://127.0.0.1:<port>/<token>/
  QString BaseUrl() const;
  // True when `url` names something this server may serve.
  bool Owns(const QUrl& url) const;

 private:
  void Serve(QTcpSocket* socket);

  QTcpServer server_;
  QString token_;
  QHash<QString, QString> folders_;                   // mount -> folder
  QHash<QString, QHash<QString, QByteArray>> pages_;  // mount -> name -> bytes
};

}  // namespace pingfen::demoplayer
