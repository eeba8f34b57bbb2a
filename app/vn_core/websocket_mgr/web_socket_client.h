#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <qcoro/qcorotask.h>

class VnWebSocket;

// A refused or broken handshake, with the text the logs show.
class WebSocketException : public std::runtime_error {
 public:
  explicit WebSocketException(const QString& message) : std::runtime_error(message.toStdString()) {}
};

using WsHeaders = QList<std::pair<QByteArray, QByteArray>>;

// The HTTP answer to the latest upgrade request.
struct WsHandshakeResponse {
  int statusCode = 0;
  WsHeaders headers;  // names in lower case, in the order they came
  QByteArray header(const QByteArray& lowerName) const;
  QList<QByteArray> values(const QByteArray& lowerName) const;
};

// Opens the push channel's WebSocket with its own handshake, so that the status and headers of
// a refused upgrade stay readable; TLS trust and proxy come from the app's HTTP client factory.
class WebSocketClient {
 public:
  // Throws WebSocketException (handshake) or std::runtime_error (connection).
  QCoro::Task<std::unique_ptr<VnWebSocket>> connectVnWebSocket(QString url, WsHeaders headers);
  const std::optional<WsHandshakeResponse>& lastResponse() const { return _lastResponse; }

  // Connecting, TLS and the whole upgrade answer must fit in this, however the server paces it.
  static constexpr qint64 kHandshakeDeadlineMs = 10'000;

 private:
  std::optional<WsHandshakeResponse> _lastResponse;
};
