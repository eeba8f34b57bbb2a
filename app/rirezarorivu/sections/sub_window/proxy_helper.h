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

  // The stored settings as options: type "2" is SOCKS5, any other text HTTP. Throws
  // std::invalid_argument when `port` is not a whole decimal number.
  static ProxyOptions fromSettings(const QString& type, const QString& host, const QString& port,
                                   const QString& userName, const QString& password, const QString& domain);
  // The user name the proxy sees: "domain\user" when both are given, the user alone otherwise.
  QString qualifiedUserName() const;
  // "DIRECT", or "PROXY "/"SOCKS5 " + [domain "\"] user [":" password] "@" + host ":" port; the
  // credentials part only when a user name or a password is given.
  QString toString() const;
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
