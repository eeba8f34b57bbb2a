#pragma once

#include <QtCore/QByteArray>

#include <memory>
#include <stdexcept>

#include "i_message_parse_listener.h"

// A frame or body of the push channel that does not decode.
class PushFrameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Turns one received frame into at most one listener call.
class WebSocketMessageParse {
 public:
  void setMessageParseListener(std::weak_ptr<IMessageParseListener> listener) { _listener = std::move(listener); }
  // Throws PushFrameError for a malformed frame, before any listener call.
  void parseMessage(const QByteArray& message);

 private:
  std::weak_ptr<IMessageParseListener> _listener;
};
