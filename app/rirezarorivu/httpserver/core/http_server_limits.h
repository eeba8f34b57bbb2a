#pragma once

#include <QtCore/QtGlobal>

// The bounds of one tool server. Defaults are the product's; tests shorten the times.
struct HttpServerLimits {
  int maxInFlight = 50;
  qint64 maxBodyBytes = 1'048'576;
  // The whole header block of a request.
  int maxHeaderBytes = 64 * 1024;
  int maxConnections = 128;
  // Silence on a connection after which it is closed.
  int idleSeconds = 30;
  // The wait for the main thread's answer without an "x-http-timeout".
  int defaultTimeoutSeconds = 125;
};
