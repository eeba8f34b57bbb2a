#pragma once

#include <QtCore/QtGlobal>

#include <chrono>

// The bounds of one tool server. Defaults are the product's; tests shorten the times.
struct HttpServerLimits {
  // Requests in flight for one credential (the token a request carries): a caller's own requests
  // are never held back by those of another token or of none.
  int maxInFlight = 50;
  qint64 maxBodyBytes = 1'048'576;
  // The whole header block of a request.
  int maxHeaderBytes = 64 * 1024;
  // Well above what local clients open, so that a crowd of idle or trickling connections (each
  // closed after the head time) leaves room for the authorised ones.
  int maxConnections = 1024;
  // Silence on a connection after which it is closed.
  int idleSeconds = 30;
  // The time a request head (request line and headers) may take to arrive whole, counted from the
  // connection's start and, on a kept-alive connection, from the end of its previous request.
  int headSeconds = 10;
  // The time a request body may take to arrive whole, counted from the end of its head: a client
  // that sends a byte just inside the silence limit holds its connection only that long.
  std::chrono::milliseconds bodyTime{30'000};
  // The wait for the main thread's answer without an "x-http-timeout".
  int defaultTimeoutSeconds = 125;
};
