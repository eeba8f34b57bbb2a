#include "proxy_helper.h"

#include <QtNetwork/QNetworkProxy>

#include <stdexcept>

#include "app_window_manager.h"
#include "secret_protector.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The app preferences live in the main window; a sub-window reads them by message.
QCoro::Task<QString> readMainPreference(QString key, QString defaultValue) {
  const QCborValue answer = co_await AppWindowManager::share().sendMessageToMain(
      u"shared_preferences_get_data"_s,
      cborMap(u"shared_preferences_key"_s, key, u"shared_preferences_default_value"_s, defaultValue));
  if (answer.isNull() || answer.isUndefined()) co_return defaultValue;
  co_return windowValueText(answer);
}

}  // namespace

ProxyOptions ProxyOptions::fromSettings(const QString& type, const QString& host, const QString& port,
                                        const QString& userName, const QString& password, const QString& domain) {
  bool ok = false;
  const int number = port.trimmed().toInt(&ok, 10);
  if (!ok) throw std::invalid_argument("proxy_port is not a decimal number");
  ProxyOptions options;
  options.type = type == u"2"_s ? Type::socks5 : Type::http;
  options.host = host;
  options.port = number;
  options.userName = userName;
  options.password = password;
  options.domain = domain;
  return options;
}

QString ProxyOptions::qualifiedUserName() const {
  if (!domain.isEmpty() && !userName.isEmpty()) return domain + u'\\' + userName;
  return userName;
}

QString ProxyOptions::toString() const {
  if (type == Type::direct) return u"DIRECT"_s;
  QString credentials;
  if (!userName.isEmpty() || !password.isEmpty()) {
    credentials = qualifiedUserName();
    if (!password.isEmpty()) credentials += u':' + password;
    credentials += u'@';
  }
  return (type == Type::socks5 ? u"SOCKS5 "_s : u"PROXY "_s) + credentials + host + u':' + QString::number(port);
}

PexaProxyManager& PexaProxyManager::share() {
  static PexaProxyManager manager;
  return manager;
}

void PexaProxyManager::setProxy(const ProxyOptions& options) {
  _options = options;
  QNetworkProxy proxy(QNetworkProxy::NoProxy);
  if (options.type != ProxyOptions::Type::direct) {
    proxy = QNetworkProxy(options.type == ProxyOptions::Type::socks5 ? QNetworkProxy::Socks5Proxy
                                                                     : QNetworkProxy::HttpProxy,
                          options.host, quint16(options.port), options.qualifiedUserName(), options.password);
  }
  QNetworkProxy::setApplicationProxy(proxy);
}

QCoro::Task<> ProxyHelper::initProxy() {
  PexaProxyManager::share().setProxy(ProxyOptions{});
  const QString open = co_await readMainPreference(u"proxy_open"_s, u"0"_s);
  if (open != u"1"_s) co_return;
  const QString type = co_await readMainPreference(u"proxy_type"_s, QString());
  const QString address = co_await readMainPreference(u"proxy_address"_s, QString());
  const QString portText = co_await readMainPreference(u"proxy_port"_s, QString());
  const QString userName = co_await readMainPreference(u"proxy_username"_s, QString());
  const QString stored = co_await readMainPreference(u"proxy_password"_s, QString());
  const QString password = SecretProtector::readable(stored);
  const QString domain = co_await readMainPreference(u"proxy_domain"_s, QString());
  const ProxyOptions options = ProxyOptions::fromSettings(type, address, portText, userName, password, domain);
  VnLogger::info(u"[proxy_helper] [initProxy] initializing proxy settings - address: "_s + address +
                 u", port: "_s + QString::number(options.port));
  PexaProxyManager::share().setProxy(options);
}
