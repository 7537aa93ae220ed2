/*
 * Lets blob and data requests and those the allowed_ callback accepts pass untouched; the rest are
 * counted, logged by address and blocked.
 */
#include "demoplayer/local_only_interceptor.h"

#include <QDebug>

namespace pingfen::demoplayer {

void LocalOnlyInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  const QString scheme = url.scheme();
  if (scheme == "blob" || scheme == "data" || allowed_(url)) return;
  ++blocked_;
  qWarning().noquote() << "pingfen-demo-player: blocked" << url.toDisplayString();
  info.block(true);
}

}  // namespace pingfen::demoplayer
