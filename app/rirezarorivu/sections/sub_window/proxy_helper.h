#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// Proxy options of the engine's HTTP layer.
struct ProxyOptions {
  enum class Type { direct, http, socks5 };
  QString host;
  int port = 0;
  Type type = Type::direct;
  QString userName;
  QString password;
  QString domain;
};

// Holds the current proxy options and applies them to the engine's network layer.
class PexaProxyManager final {
 public:
  static PexaProxyManager& share();
  void setProxy(const ProxyOptions& options);
  const ProxyOptions& options() const { return _options; }

 private:
  PexaProxyManager() = default;
  ProxyOptions _options;
};

// Takes the main window's proxy settings into this sub-window engine.
class ProxyHelper final {
 public:
  ProxyHelper() = delete;

  // Direct connections first; then, when "proxy_open" is "1", the stored proxy. A "proxy_port"
  // that is not a decimal number throws and leaves direct connections in place.
  static QCoro::Task<> initProxy();
};
