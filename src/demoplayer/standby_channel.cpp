/*
 * Turns readable events on one descriptor into two signals: the request is complete, or the
 * channel is over. OnReadable feeds each read into reader_, whose state picks the signal, so a
 * request split over several reads is put together there. Closed comes with the notifier switched
 * off, so nothing is emitted after it.
 */
#include "demoplayer/standby_channel.h"

#include <unistd.h>

#include <cerrno>

namespace pingfen::demoplayer {

StandbyChannel::StandbyChannel(int fd, QObject* parent)
    : QObject(parent), fd_(fd), notifier_(fd, QSocketNotifier::Read) {
  connect(&notifier_, &QSocketNotifier::activated, this, &StandbyChannel::OnReadable);
}

void StandbyChannel::OnReadable() {
  char buffer[65536];
  const ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // A closed channel stays readable, so this slot would run again and again if the notifier stayed
  // on. An empty problem marks a plain close.
  if (n <= 0) {
    notifier_.setEnabled(false);
    emit Closed(n < 0 ? QStringLiteral("read error") : QString());
    return;
  }
  // Once the movie is named, only the end of the channel matters.
  if (reader_.state() == media::PlayerRequestReader::State::kComplete) return;
  switch (reader_.Add(std::string_view(buffer, static_cast<std::size_t>(n)))) {
    case media::PlayerRequestReader::State::kIncomplete:
      break;
    case media::PlayerRequestReader::State::kComplete:
      emit RequestReceived();
      break;
    case media::PlayerRequestReader::State::kMalformed:
      notifier_.setEnabled(false);
      emit Closed(QString::fromStdString(reader_.problem()));
      break;
  }
}

}  // namespace pingfen::demoplayer
