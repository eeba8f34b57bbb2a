#include "web_page_hosts.h"

#include <QtCore/QSettings>

#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString setting(const QString& section, const QString& key) {
  return vn::platform::installSetting(section, key).trimmed();
}

// "host:port" in lower case with the https default port filled in; empty for a broken entry.
QString normalisedHost(const QString& entry) {
  const QUrl url(u"https://"_s + entry.trimmed());
  if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty()) return {};
  return url.host().toLower() + u":"_s + QString::number(url.port(443));
}

QString hostOf(const QUrl& url) { return url.host().toLower() + u":"_s + QString::number(url.port(443)); }

// The list of the setting: the INI reader splits a value with commas into a list of its own.
QStringList listSetting(const QString& section, const QString& key) {
  const QSettings settings(vn::platform::installSettingsPath(), QSettings::IniFormat);
  const QVariant value = settings.value(section + u'/' + key);
  if (value.typeId() == QMetaType::QStringList) return value.toStringList();
  return value.toString().split(u',', Qt::SkipEmptyParts);
}

}  // namespace

namespace WebPageHosts {

QString clientWebHost() { return setting(u"client_web"_s, u"host"_s); }
QString webConsoleHost() { return setting(u"web_console"_s, u"host"_s); }
QString accountWebHost() { return setting(u"account_web"_s, u"host"_s); }
QString productSiteHost() { return setting(u"web_pages"_s, u"product_site_host"_s); }
QString productApiHost() { return setting(u"web_pages"_s, u"product_api_host"_s); }
QString clientWebOrigin() { return u"https://"_s + clientWebHost(); }
QString webConsoleOrigin() { return u"https://"_s + webConsoleHost(); }
QString accountWebOrigin() { return u"https://"_s + accountWebHost(); }
QString shortLink(const QString& key) { return setting(u"web_pages"_s, key); }

QStringList bridgeHosts() {
  QStringList hosts;
  QStringList entries = listSetting(u"web_pages"_s, u"bridge_hosts"_s);
  entries << clientWebHost() << webConsoleHost() << accountWebHost();
  for (const QString& entry : entries) {
    const QString host = normalisedHost(entry);
    if (!host.isEmpty() && !hosts.contains(host)) hosts.append(host);
  }
  return hosts;
}

bool isBridgeOrigin(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  return url.scheme() == u"https"_s && bridgeHosts().contains(hostOf(url));
}

bool isBridgeOrigin(const QString& url) { return isBridgeOrigin(QUrl(url)); }

bool isTokenHost(const QUrl& url) {
  if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty()) return false;
  const QString host = hostOf(url);
  for (const QString& own : {clientWebHost(), webConsoleHost()}) {
    const QString expected = normalisedHost(own);
    if (!expected.isEmpty() && expected == host) return true;
  }
  return false;
}

bool isTokenHost(const QString& url) { return isTokenHost(QUrl(url)); }

QString originOf(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return url.scheme().isEmpty() ? u"(none)"_s : url.scheme() + u":"_s;
  QString origin = url.scheme() + u"://"_s + url.host();
  if (url.port() >= 0) origin += u":"_s + QString::number(url.port());
  return origin;
}

}  // namespace WebPageHosts
