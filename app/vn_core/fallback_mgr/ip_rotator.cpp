#include "ip_rotator.h"

#include <QtNetwork/QHostAddress>

#include "fallback_cache.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace ip_rotator_detail {

QString familyKey(const QString& domain, bool isIpv4) {
  return domain + QChar(u'\0') + (isIpv4 ? u"v4"_s : u"v6"_s);
}

bool isIpv4Address(const QString& text) {
  QHostAddress address;
  return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

QString setText(const QSet<QString>& set) {
  QStringList items(set.begin(), set.end());
  items.sort();
  return u"["_s + items.join(u", "_s) + u"]"_s;
}

QStringList ordered(const QSet<QString>& set, const QStringList& order) {
  QStringList items;
  for (const QString& item : order) {
    if (set.contains(item)) items << item;
  }
  for (const QString& item : set) {
    if (!items.contains(item)) items << item;
  }
  return items;
}

}  // namespace ip_rotator_detail

using namespace ip_rotator_detail;

QSet<QString> IpRotator::blacklist(const QString& domain, bool isIpv4) const {
  return (isIpv4 ? _blackV4 : _blackV6).value(domain);
}

std::optional<QString> IpRotator::nextCandidate(const QString& domain) {
  const FallbackDomainInfo* info = _table ? _table->find(domain) : nullptr;
  if (!info) {
    VnLogger::debug(u"[ip_rotator][nextCandidate] nextCandidate domain="_s + domain +
                    u" -> null (no data)"_s);
    return std::nullopt;
  }
  const QStringList& list = info->ipv4;
  if (list.isEmpty()) {
    VnLogger::debug(u"[ip_rotator][nextCandidate] nextCandidate domain="_s + domain +
                    u" -> null (empty list)"_s);
    return std::nullopt;
  }
  QSet<QString>& black = _blackV4[domain];
  VnLogger::debug(u"[ip_rotator][nextCandidate] nextCandidate domain="_s + domain + u" list=["_s +
                  list.join(u", "_s) + u"] black="_s + setText(black));
  const QString cursorKey = familyKey(domain, true);
  const auto n = static_cast<int>(list.size());
  const int cursor = _cursor.value(cursorKey, -1);
  for (int i = 0; i < n; ++i) {
    const int index = (((cursor + 1 + i) % n) + n) % n;
    if (!black.contains(list.at(index))) {
      _cursor.insert(cursorKey, index);
      VnLogger::debug(u"[ip_rotator][nextCandidate] nextCandidate -> "_s + list.at(index));
      return list.at(index);
    }
  }
  black.clear();
  _enqueueSaveBlacklist(domain, true);
  _cursor.insert(cursorKey, -1);
  VnLogger::info(u"[ip_rotator][nextCandidate] all black cleared for "_s + domain +
                 u", retry from start"_s);
  return std::nullopt;
}

void IpRotator::markFailed(const QString& domain, const QString& address) {
  VnLogger::debug(u"[ip_rotator][markFailed] markFailed domain="_s + domain + u" ip="_s + address +
                  u" networkHealthy="_s + toString(networkHealthy));
  if (networkHealthy != NetworkHealth::online) return;
  const bool v4 = isIpv4Address(address);
  QSet<QString>& black = (v4 ? _blackV4 : _blackV6)[domain];
  if (black.contains(address)) return;
  black.insert(address);
  VnLogger::debug(u"[ip_rotator][markFailed] blacklisted "_s + address + u" for "_s + domain);
  _enqueueSaveBlacklist(domain, v4);
}

void IpRotator::markSuccess(const QString& domain, const QString& address) {
  const bool v4 = isIpv4Address(address);
  auto& lists = v4 ? _blackV4 : _blackV6;
  auto found = lists.find(domain);
  if (found != lists.end() && found->remove(address)) {
    _enqueueSaveBlacklist(domain, v4);
  }
}

void IpRotator::_enqueueSaveBlacklist(const QString& domain, bool isIpv4) {
  if (!_cache) return;
  const QString key = familyKey(domain, isIpv4);
  if (_saving.contains(key)) {
    _saving[key] = true;
    return;
  }
  _saving.insert(key, false);
  // Runs on by itself; the loop ends the entry.
  _runSaves(domain, isIpv4);
}

QCoro::Task<> IpRotator::_runSaves(QString domain, bool isIpv4) {
  const QString key = familyKey(domain, isIpv4);
  while (true) {
    try {
      // The blacklist as it is when this save runs, not when it was queued.
      const FallbackDomainInfo* info = _table ? _table->find(domain) : nullptr;
      const QStringList order = info ? (isIpv4 ? info->ipv4 : info->ipv6) : QStringList();
      const QStringList addresses = ordered(blacklist(domain, isIpv4), order);
      auto saving = _cache->saveBlacklist(domain, addresses, isIpv4);
      co_await std::move(saving);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[ip_rotator][_enqueueSaveBlacklist] save blacklist error: "_s +
                        QString::fromUtf8(error.what()));
    }
    if (!_saving.value(key)) break;
    _saving[key] = false;
  }
  _saving.remove(key);
}

QCoro::Task<> IpRotator::restoreBlacklist(QString domain, bool isIpv4) {
  if (!_cache) co_return;
  auto loading = _cache->loadBlacklist(domain, isIpv4);
  const QStringList stored = co_await std::move(loading);
  if (stored.isEmpty()) co_return;
  const FallbackDomainInfo* info = _table ? _table->find(domain) : nullptr;
  const QStringList current = info ? (isIpv4 ? info->ipv4 : info->ipv6) : QStringList();
  QSet<QString>& black = (isIpv4 ? _blackV4 : _blackV6)[domain];
  bool dropped = false;
  for (const QString& address : stored) {
    if (current.contains(address)) {
      black.insert(address);
    } else {
      dropped = true;
    }
  }
  if (dropped) _enqueueSaveBlacklist(domain, isIpv4);
}
