#include "network_proxy_store.h"

#include <QtCore/QVariant>

#include <exception>
#include <tuple>
#include <utility>

#include "exception_text.h"
#include "secret_protector.h"
#include "service_config_file.h"
#include "shared_preferences_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

NetworkProxyValues NetworkProxyValues::applied(ProxyType type, const QString& address, const QString& port,
                                               const QString& domain, const QString& userName,
                                               const QString& password) {
  NetworkProxyValues values;
  values.open = u"1"_s;
  values.autoProxy = type == ProxyType::autoDetect ? u"1"_s : u"0"_s;
  values.type = type == ProxyType::SOCKS5 ? u"2"_s : u"1"_s;
  values.address = address.trimmed();
  values.port = port.trimmed();
  values.domain = domain.trimmed();
  values.userName = userName.trimmed();
  values.password = password.trimmed();
  return values;
}

NetworkProxyValues NetworkProxyValues::closed() {
  NetworkProxyValues values;
  values.open = u"0"_s;
  values.autoProxy = u"0"_s;
  return values;
}

QString NetworkProxyStore::readablePassword(const QString& stored) {
  return SecretProtector::readable(stored);
}

QCoro::Task<bool> NetworkProxyStore::store(NetworkProxyValues values) {
  const QString network = u"Network"_s;
  const std::tuple<QString, QString, QString> service[] = {
      {u"base"_s, u"auto_proxy"_s, values.autoProxy}, {network, u"address"_s, values.address},
      {network, u"port"_s, values.port},             {network, u"domain"_s, values.domain},
      {network, u"username"_s, values.userName},     {network, u"password"_s, values.password},
      {network, u"type"_s, values.type},             {network, u"open"_s, values.open}};
  for (const auto& [section, key, value] : service) {
    // A refused value (the service's link not up yet) ends the store: what the service keeps
    // decides the proxy, so the app's copy is not changed either.
    if (!setConfigToService(key, section, value)) co_return false;
  }

  QString password;
  if (!values.password.isEmpty()) {
    try {
      password = SecretProtector::protect(values.password);
    } catch (...) {
      // Never in the clear: without a key the app's copy goes without the password.
      VnLogger::warning(u"[network_setup_widget] [store] password not protected: "_s +
                        vn::tool::exceptionText(std::current_exception()));
    }
  }
  const std::pair<QString, QString> preferences[] = {
      {u"proxy_open"_s, values.open},         {u"proxy_auto"_s, values.autoProxy},
      {u"proxy_address"_s, values.address},   {u"proxy_port"_s, values.port},
      {u"proxy_domain"_s, values.domain},     {u"proxy_username"_s, values.userName},
      {u"proxy_password"_s, password},        {u"proxy_type"_s, values.type}};
  for (const auto& [key, value] : preferences) {
    QCoro::Task<bool> writing = SharedPreferencesUtils::setData(key, value);
    co_await std::move(writing);
  }
  co_return true;
}

QCoro::Task<NetworkProxyValues> NetworkProxyStore::load() {
  auto read = [](QString key, QString fallback) -> QCoro::Task<QString> {
    const QVariant value = co_await SharedPreferencesUtils::getData(std::move(key), std::move(fallback));
    co_return value.toString();
  };
  NetworkProxyValues values;
  values.open = co_await read(u"proxy_open"_s, u"0"_s);
  if (values.open != u"1"_s) co_return values;
  values.autoProxy = co_await read(u"proxy_auto"_s, u"0"_s);
  values.type = co_await read(u"proxy_type"_s, u"1"_s);
  values.address = co_await read(u"proxy_address"_s, QString());
  values.port = co_await read(u"proxy_port"_s, QString());
  values.domain = co_await read(u"proxy_domain"_s, QString());
  values.userName = co_await read(u"proxy_username"_s, QString());
  const QString stored = co_await read(u"proxy_password"_s, QString());
  values.password = readablePassword(stored);
  co_return values;
}
