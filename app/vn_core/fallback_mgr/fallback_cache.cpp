#include "fallback_cache.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>

#include "fallback_service_link.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace fallback_cache_detail {

const QString kEnabled = u"fb_enabled"_s;
const QString kDomains = u"fb_domains"_s;
const QString kTimestamp = u"fb_ts"_s;
const QString kPending = u"fb_pending_sync"_s;
constexpr QChar kSeparator = QChar(u'\0');

QString jsonString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The queue as a JSON object whose keys keep the queue's order.
QString queueJson(const FallbackCache::PendingQueue& queue) {
  QStringList members;
  for (const auto& [key, value] : queue) members << jsonString(key) + u':' + jsonString(value);
  return u"{"_s + members.join(u',') + u"}"_s;
}

QString valueText(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return {};
}

}  // namespace fallback_cache_detail

using namespace fallback_cache_detail;

FallbackCache::FallbackCache() : _store(u"fallbackStore"_s) {}

QString FallbackCache::blacklistKey(const QString& domain, bool isIpv4) {
  return u"fb_blk_"_s + (isIpv4 ? u"v4"_s : u"v6"_s) + u'_' + domain;
}

QCoro::Task<bool> FallbackCache::loadEnabled() {
  auto reading = _store.get(kEnabled);
  const std::optional<QString> value = co_await std::move(reading);
  co_return !value || *value == u"1"_s;
}

QCoro::Task<std::optional<QString>> FallbackCache::loadEncryptedDomains() {
  auto reading = _store.get(kDomains);
  std::optional<QString> value = co_await std::move(reading);
  co_return value;
}

QCoro::Task<> FallbackCache::saveEncryptedDomains(QString text) {
  auto writing = _store.set(kDomains, text);
  co_await std::move(writing);
  auto mirror = _syncToService(u"domain_data"_s, u"data"_s, text);
  co_await std::move(mirror);
}

QCoro::Task<QString> FallbackCache::loadTimestamp() {
  auto reading = _store.get(kTimestamp);
  const std::optional<QString> value = co_await std::move(reading);
  co_return value ? *value : u"0"_s;
}

QCoro::Task<> FallbackCache::saveTimestamp(QString text) {
  auto writing = _store.set(kTimestamp, text);
  co_await std::move(writing);
  auto mirror = _syncToService(u"domain_time"_s, u"time"_s, text);
  co_await std::move(mirror);
}

QCoro::Task<QStringList> FallbackCache::loadBlacklist(QString domain, bool isIpv4) {
  auto reading = _store.get(blacklistKey(domain, isIpv4));
  const std::optional<QString> value = co_await std::move(reading);
  co_return value ? value->split(u'&', Qt::SkipEmptyParts) : QStringList();
}

QCoro::Task<> FallbackCache::saveBlacklist(QString domain, QStringList addresses, bool isIpv4) {
  const QString joined = addresses.join(u'&');
  auto writing = _store.set(blacklistKey(domain, isIpv4), joined);
  co_await std::move(writing);
  auto mirror =
      _syncToService(isIpv4 ? u"black_domain_v4"_s : u"black_domain_v6"_s, domain, joined);
  co_await std::move(mirror);
}

bool FallbackCache::linkSupported() { return FallbackServiceLink::current().supported(); }

bool FallbackCache::linkConnected() { return FallbackServiceLink::current().isConnected(); }

void FallbackCache::_queue(const QString& group, const QString& key, const QString& value) {
  const QString entry = group + kSeparator + key;
  const auto found = std::find_if(_pending.begin(), _pending.end(),
                                  [&entry](const auto& item) { return item.first == entry; });
  if (found != _pending.end()) {
    found->second = value;
  } else {
    _pending.emplace_back(entry, value);
  }
}

QCoro::Task<> FallbackCache::_storePending() {
  const std::optional<QString> text =
      _pending.empty() ? std::nullopt : std::optional<QString>(queueJson(_pending));
  auto writing = _store.set(kPending, text);
  co_await std::move(writing);
}

QCoro::Task<> FallbackCache::_syncToService(QString group, QString key, QString value) {
  bool queued = false;
  try {
    if (!linkSupported()) co_return;
    if (!linkConnected()) {
      _queue(group, key, value);
      queued = true;
    } else {
      auto flushing = flushPendingSync();
      co_await std::move(flushing);
      if (!FallbackServiceLink::current().writeFallbackInfo(group, key, value)) {
        _queue(group, key, value);
        queued = true;
      }
    }
  } catch (const std::exception& error) {
    VnLogger::warning(u"[fallback_cache][_syncToService] write failed, queued: "_s +
                      QString::fromUtf8(error.what()));
    _queue(group, key, value);
    queued = true;
  }
  if (queued) {
    auto storing = _storePending();
    co_await std::move(storing);
  }
}

QCoro::Task<FallbackCache::PendingQueue> FallbackCache::loadPendingSync() {
  PendingQueue queue;
  auto reading = _store.get(kPending);
  const std::optional<QString> stored = co_await std::move(reading);
  if (!stored || stored->isEmpty()) co_return queue;
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    // A queue that cannot be read is of no use to anyone.
    auto removing = _store.set(kPending, std::nullopt);
    co_await std::move(removing);
    co_return queue;
  }
  if (!document.isObject()) co_return queue;
  const QJsonObject object = document.object();
  // QJsonObject sorts its keys; the text gives the order they were queued in.
  QStringList keys = object.keys();
  std::stable_sort(keys.begin(), keys.end(), [&stored](const QString& a, const QString& b) {
    return stored->indexOf(jsonString(a)) < stored->indexOf(jsonString(b));
  });
  for (const QString& key : keys) queue.emplace_back(key, valueText(object.value(key)));
  co_return queue;
}

QCoro::Task<> FallbackCache::flushPendingSync() {
  try {
    if (!linkSupported() || !linkConnected()) co_return;
  } catch (...) {
    co_return;
  }
  if (_pending.empty()) {
    auto loading = loadPendingSync();
    const PendingQueue stored = co_await std::move(loading);
    // Named, not bound: clang 14 (the fuzz build) cannot capture a structured binding.
    for (const auto& record : stored) {
      const auto& entry = record.first;
      const auto& value = record.second;
      if (std::none_of(_pending.begin(), _pending.end(),
                       [&entry](const auto& item) { return item.first == entry; })) {
        _pending.emplace_back(entry, value);
      }
    }
  }
  if (_pending.empty()) co_return;
  const PendingQueue copy = std::exchange(_pending, {});
  for (const auto& record : copy) {
    const auto& entry = record.first;
    const auto& value = record.second;
    const qsizetype nul = entry.indexOf(kSeparator);
    if (nul <= 0 || nul == entry.size() - 1) continue;
    const QString group = entry.left(nul);
    const QString key = entry.mid(nul + 1);
    bool delivered = false;
    try {
      delivered = FallbackServiceLink::current().writeFallbackInfo(group, key, value);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[fallback_cache][flushPendingSync] write failed, kept: "_s +
                        QString::fromUtf8(error.what()));
    }
    // A write queued meanwhile for the same record is newer and stays.
    if (!delivered && std::none_of(_pending.begin(), _pending.end(),
                                   [&entry](const auto& item) { return item.first == entry; })) {
      _pending.emplace_back(entry, value);
    }
  }
  auto storing = _storePending();
  co_await std::move(storing);
}
