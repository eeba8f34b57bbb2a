/*
 * Keeps an end time per outlet and serves them with one shared timer. replaceAll() and
 * removeKeys() change the list and then call syncTimer(), which starts the timer when there are
 * entries and drops it when there are none. A tick takes out the expired entries first and then
 * calls the owner back.
 */
#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "countdown_progress_helper.h"
#include "time_source.h"

// One-second ticker for the countdowns of many outlets, keyed by outlet; ticks while any key
// has a tickable countdown.
template <typename K>
class MultiCountdownTicker final {
 public:
  MultiCountdownTicker(std::function<void()> onTick, std::function<void()> onAnyExpired,
                       std::function<void(const QSet<K>&)> onExpiredKeys)
      : _onTick(std::move(onTick)), _onAnyExpired(std::move(onAnyExpired)), _onExpiredKeys(std::move(onExpiredKeys)) {}
  ~MultiCountdownTicker() { dispose(); }

  // Entries in the order given; keys without a tickable countdown are dropped.
  void replaceAll(const std::vector<std::pair<K, std::optional<PlugCntDown>>>& records) {
    // Unlike SingleCountdownTicker::update() there is no signature check: each call measures the
    // ends afresh from now.
    _endAt.clear();
    // One clock reading for the whole batch, so equal remaining times end together.
    const qint64 now = vn::toolkit::nowMs();
    for (const auto& [key, record] : records) {
      if (const auto end = CountdownProgressHelper::buildEndAt(record, now)) _endAt.push_back({key, *end});
    }
    syncTimer();
  }

  void removeKeys(const QSet<K>& keys) {
    if (keys.isEmpty() || _endAt.empty()) return;
    std::erase_if(_endAt, [&keys](const auto& entry) { return keys.contains(entry.first); });
    syncTimer();
  }

  qint64 liveRemainSeconds(const K& key, qint64 fallback) const {
    return CountdownProgressHelper::liveRemainSeconds(endAt(key), fallback);
  }
  std::optional<double> progress(const K& key, const std::optional<PlugCntDown>& record) const {
    // A key without an end falls back to the record's own remain, or to 0 without a record.
    return CountdownProgressHelper::progress(record, liveRemainSeconds(key, record ? record->remain : 0));
  }
  // A linear search; of duplicate keys the first entry wins.
  std::optional<qint64> endAt(const K& key) const {
    for (const auto& [k, end] : _endAt) {
      if (k == key) return end;
    }
    return std::nullopt;
  }
  QList<K> keys() const {
    QList<K> list;
    for (const auto& entry : _endAt) list.append(entry.first);
    return list;
  }
  bool isTicking() const { return _timer != nullptr; }

  void dispose() {
    _timer.reset();
    _endAt.clear();
  }

 private:
  void syncTimer() {
    if (_endAt.empty()) {
      _timer.reset();
    } else if (!_timer) {
      _timer = vn::toolkit::periodic(1000, [this] { tick(); });
    }
  }

  void tick() {
    const qint64 now = vn::toolkit::nowMs();
    QSet<K> expired;
    // Done before the callbacks, so onTick already finds no end for an expired key.
    std::erase_if(_endAt, [&](const auto& entry) {
      if (entry.second > now) return false;
      expired.insert(entry.first);
      return true;
    });
    // The callbacks may dispose or refill the ticker: act on copies.
    const bool anyExpired = !expired.isEmpty();
    if (_onTick) _onTick();
    // Tested after onTick, which may have refilled the list.
    if (_endAt.empty()) _timer.reset();
    if (anyExpired) {
      // Called once per tick, however many keys ran out; the keys themselves follow in the next
      // callback.
      if (_onAnyExpired) _onAnyExpired();
      if (_onExpiredKeys) _onExpiredKeys(expired);
    }
  }

  std::function<void()> _onTick;
  std::function<void()> _onAnyExpired;
  std::function<void(const QSet<K>&)> _onExpiredKeys;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  // Insertion order kept; a handful of outlets.
  std::vector<std::pair<K, qint64>> _endAt;

  Q_DISABLE_COPY_MOVE(MultiCountdownTicker)
};
