#include "webview_proxy_utils.h"

#include "safe_cast.h"
#include "shared_preferences_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace WebviewProxyUtils {

ProxyConfig proxyConfigOf(const QVariant& open, const QVariant& address, const QVariant& port, const QVariant& type) {
  if (open.toString() != u"1"_s) return {};
  ProxyConfig config;
  config.address = address.toString();
  const qint64 number = SafeCast::toInt(port, 0);
  config.port = number > 0 && number <= 65535 ? int(number) : 0;
  if (type.toString() == u"2"_s) config.address = u"socks5://"_s + config.address;
  return config;
}

QCoro::Task<ProxyConfig> loadProxyConfig() {
  const QVariant open = co_await SharedPreferencesUtils::getData(u"proxy_open"_s, u"0"_s);
  if (open.toString() != u"1"_s) co_return ProxyConfig{};
  const QVariant address = co_await SharedPreferencesUtils::getData(u"proxy_address"_s, QString());
  const QVariant port = co_await SharedPreferencesUtils::getData(u"proxy_port"_s, QString());
  const QVariant type = co_await SharedPreferencesUtils::getData(u"proxy_type"_s, QString());
  ProxyConfig config = proxyConfigOf(open, address, port, type);
  co_return config;
}

QCoro::Task<> applyTo(std::shared_ptr<WebViewOption> option) {
  const ProxyConfig config = co_await loadProxyConfig();
  if (!option) co_return;
  option->proxyHost = config.address;
  option->proxyPort = config.port;
}

}  // namespace WebviewProxyUtils
