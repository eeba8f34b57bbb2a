#pragma once

#include <optional>

#include "web_socket_client.h"

// The reconnect delay policy of the push channel.
class WebSocketRetry {
 public:
  // Seconds until the next attempt.
  int getRetryConnectTime();
  void handleWebSocketConnectFail(const std::optional<WsHandshakeResponse>& response);

  int retryIndex = 0;
  int retryAfter = 0;
  bool isAuthFailed = false;
};
