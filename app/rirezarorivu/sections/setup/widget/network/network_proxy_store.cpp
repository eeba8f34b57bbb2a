#include "network_proxy_store.h"

#include <QtCore/QVariant>

#include <exception>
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

QCoro::Task<> NetworkProxyStore::store(NetworkProxyValues values) {
  const QString network = u"Network"_s;
  setConfigToService(u"auto_proxy"_s, u"base"_s, values.autoProxy);
  setConfigToService(u"address"_s, network, values.address);
  setConfigToService(u"port"_s, network, values.port);
  setConfigToService(u"domain"_s, network, values.domain);
  setConfigToService(u"username"_s, network, values.userName);
  setConfigToService(u"password"_s, network, values.password);
  setConfigToService(u"type"_s, network, values.type);
  setConfigToService(u"open"_s, network, values.open);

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
