#include "web_socket_retry.h"

#include <QtCore/QRandomGenerator>

int WebSocketRetry::getRetryConnectTime() {
  if (retryAfter > 0) return retryAfter;
  ++retryIndex;
  if (retryIndex == 1) return 5;
  if (retryIndex == 2) return 15;
  if (retryIndex <= 5) return 20 + static_cast<int>(QRandomGenerator::global()->bounded(100));
  return 120;
}

void WebSocketRetry::handleWebSocketConnectFail(const std::optional<WsHandshakeResponse>& response) {
  retryIndex = 0;
  isAuthFailed = false;
  if (!response) return;
  const int status = response->statusCode;
  if (status == 429 || status == 500 || status == 503 || status == 504) {
    bool ok = false;
    const int seconds = response->header("retry-after").trimmed().toInt(&ok);
    // A value that is not whole seconds (an HTTP date) counts as missing.
    retryAfter = ok && seconds > 0 ? seconds : 120;
  } else if (status == 401 || status == 404 || status == 409) {
    isAuthFailed = true;
  }
}
