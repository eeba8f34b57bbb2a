#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "proxy_tester.h"

// The proxy settings as both stores hold them: texts, "" for none.
struct NetworkProxyValues {
  QString open;
  QString autoProxy;
  QString type;
  QString address;
  QString port;
  QString domain;
  QString userName;
  QString password;

  // What an applied proxy of `type` stores (fields trimmed; for auto the system proxy's host and
  // port), and what a closed one stores.
  static NetworkProxyValues applied(ProxyType type, const QString& address, const QString& port,
                                    const QString& domain, const QString& userName, const QString& password);
  static NetworkProxyValues closed();
};

// The two copies of the proxy settings: the local service's configuration (section Network and
// base/auto_proxy, in the service's own format) and the main window's preferences, which the page
// and the app's proxy readers use. The preference copy of the password is kept protected.
class NetworkProxyStore final {
 public:
  NetworkProxyStore() = delete;

  // The service first (auto_proxy, address, port, domain, username, password, type, open), then
  // the preferences. False, with the preferences untouched, when the service refuses a value (its
  // link not up yet): the proxy then stays as the service has it.
  static QCoro::Task<bool> store(NetworkProxyValues values);
  // The preferences as the page opens them: only `open` unless it is "1".
  static QCoro::Task<NetworkProxyValues> load();

  // The preference's password in plain text; a value that does not decrypt is used as it is.
  static QString readablePassword(const QString& stored);
};
