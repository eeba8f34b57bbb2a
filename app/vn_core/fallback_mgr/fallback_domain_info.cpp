#include "fallback_domain_info.h"

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>

#include <stdexcept>

#include "install_settings.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

namespace fallback_domain_info_detail {

QString itemText(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return {};
}

bool isAddressOf(const QString& text, QAbstractSocket::NetworkLayerProtocol family) {
  QHostAddress address;
  return address.setAddress(text) && address.protocol() == family;
}

QStringList listOf(const QJsonObject& map, const QString& key) {
  const QJsonValue value = map.value(key);
  if (value.isUndefined() || value.isNull()) return {};
  if (!value.isArray()) {
    throw std::invalid_argument("\"" + key.toStdString() + "\" is not a list");
  }
  QStringList items;
  const QJsonArray array = value.toArray();
  for (const QJsonValue& item : array) items << itemText(item);
  return items;
}

QStringList addressesOf(const QString& setting) {
  static const QRegularExpression separators(u"[\\s,]+"_s);
  QStringList kept;
  const QStringList parts = setting.split(separators, Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    if (isAddressOf(part, QAbstractSocket::IPv4Protocol)) kept << part;
  }
  return FallbackDomainInfo::_mergeList({}, kept);
}

}  // namespace fallback_domain_info_detail

using namespace fallback_domain_info_detail;

QString FallbackDomainInfo::toString() const {
  auto list = [](const QStringList& items) { return u"["_s + items.join(u", "_s) + u"]"_s; };
  return u"FallbackDomainInfo(ipv4: "_s + list(ipv4) + u", ipv6: "_s + list(ipv6) +
         u", domains: "_s + list(domains) + u")"_s;
}

FallbackDomainInfo FallbackDomainInfo::fromJson(const QJsonObject& map) {
  FallbackDomainInfo info;
  QStringList v4;
  for (const QString& item : listOf(map, u"ip"_s)) {
    if (isAddressOf(item, QAbstractSocket::IPv4Protocol)) v4 << item;
  }
  QStringList v6;
  for (const QString& item : listOf(map, u"ipv6"_s)) {
    if (isAddressOf(item, QAbstractSocket::IPv6Protocol)) v6 << item;
  }
  QStringList names;
  for (const QString& item : listOf(map, u"domain"_s)) {
    const QString lower = item.toLower();
    if (isValidDomain(lower)) names << lower;
  }
  info.ipv4 = _mergeList({}, v4);
  info.ipv6 = _mergeList({}, v6);
  info.domains = _mergeList({}, names);
  return info;
}

bool FallbackDomainInfo::isValidDomain(const QString& text) {
  if (text.isEmpty() || text.size() > 253) return false;
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (code < 33 || code == 127 || code == u'/' || code == u'\\' || code == u'@') return false;
  }
  return true;
}

QStringList FallbackDomainInfo::_mergeList(const QStringList& old, const QStringList& added) {
  QStringList merged;
  for (const QStringList* list : {&old, &added}) {
    for (const QString& item : *list) {
      if (!item.isEmpty() && !merged.contains(item)) merged << item;
    }
  }
  return merged;
}

FallbackDomainInfo FallbackDomainInfo::mergedWith(const FallbackDomainInfo& added) const {
  return {_mergeList(ipv4, added.ipv4), _mergeList(ipv6, added.ipv6),
          _mergeList(domains, added.domains)};
}

const FallbackDomainInfo* FallbackTable::find(const QString& domain) const {
  for (const auto& [name, info] : _entries) {
    if (name == domain) return &info;
  }
  return nullptr;
}

void FallbackTable::put(const QString& domain, FallbackDomainInfo info) {
  for (auto& [name, entry] : _entries) {
    if (name == domain) {
      entry = std::move(info);
      return;
    }
  }
  _entries.emplace_back(domain, std::move(info));
}

QStringList FallbackTable::domains() const {
  QStringList names;
  for (const auto& entry : _entries) names << entry.first;
  return names;
}

FallbackTable defaultFallbackData() {
  // The stdApi host without its port: "api.example:8443" and "[::1]:8443" alike.
  const QString stdApiHost =
      QUrl(u"https://"_s + VNHttpConfig::getBaseUrl(HostType::stdApi)).host().toLower();
  const QString section = u"fallback"_s;
  const std::pair<QString, QString> rows[] = {
      {stdApiHost, vn::platform::installSetting(section, u"std_api_ips"_s)},
      {vn::platform::installSetting(section, u"api2_domain"_s).toLower(),
       vn::platform::installSetting(section, u"api2_ips"_s)},
      {vn::platform::installSetting(section, u"api3_domain"_s).toLower(),
       vn::platform::installSetting(section, u"api3_ips"_s)},
  };
  FallbackTable table;
  for (const auto& [domain, addresses] : rows) {
    if (domain.isEmpty()) continue;
    FallbackDomainInfo info;
    info.ipv4 = addressesOf(addresses);
    table.put(domain, std::move(info));
  }
  return table;
}
