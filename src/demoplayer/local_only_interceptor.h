// Keeps the player off the network and off the file system: every request
// that is not for the player's own server (or an in-memory blob: / data:
// URL the page makes itself) is blocked.
#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <atomic>
#include <functional>

namespace pingfen::demoplayer {

class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  explicit LocalOnlyInterceptor(std::function<bool(const QUrl&)> allowed, QObject* parent = nullptr)
      : QWebEngineUrlRequestInterceptor(parent), allowed_(std::move(allowed)) {}

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
  // How many requests were blocked (tests and the log).
  int blocked() const { return blocked_; }

 private:
  std::function<bool(const QUrl&)> allowed_;
  std::atomic<int> blocked_{0};
};

}  // namespace pingfen::demoplayer
