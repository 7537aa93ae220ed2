// The waiting player's end of its private channel (its standard input, a
// socket the results window holds the other end of): the request that
// names the movie, then, while the movie plays, only the end of the channel.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include "media/demo_player_channel.h"

namespace pingfen::demoplayer {

class StandbyChannel : public QObject {
  Q_OBJECT

 public:
  explicit StandbyChannel(int fd, QObject* parent = nullptr);

  const media::DemoPlayerRequest& request() const { return reader_.request(); }

 signals:
  // The whole request has arrived.
  void RequestReceived();
  // The other end closed (or sent something that is no request): the
  // results window no longer wants this player.
  void Closed(const QString& problem);

 private:
  void OnReadable();

  int fd_;
  QSocketNotifier notifier_;
  media::PlayerRequestReader reader_;
};

}  // namespace pingfen::demoplayer
