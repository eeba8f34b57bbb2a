#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include "webview_option.h"

// The proxy of the app's network settings, for the web view: "socks5://" in front of a SOCKS5
// proxy's address; no proxy as an empty address and port 0. User name and password stay out.
struct ProxyConfig {
  QString address;
  int port = 0;
};

namespace WebviewProxyUtils {

// From the preferences "proxy_open" (used only when it reads "1"), "proxy_address", "proxy_port"
// (not a number: 0, which is no proxy) and "proxy_type" ("2": SOCKS5).
ProxyConfig proxyConfigOf(const QVariant& open, const QVariant& address, const QVariant& port, const QVariant& type);
QCoro::Task<ProxyConfig> loadProxyConfig();
// Loads the proxy and writes it into the option's proxy fields.
QCoro::Task<> applyTo(std::shared_ptr<WebViewOption> option);

}  // namespace WebviewProxyUtils
