/*
 * Turns an outlet's countdown record into an absolute end time and derives the seconds left and
 * the share for the ring from it. SingleCountdownTicker fixes that end when update() sees a new
 * record and then measures against the clock, so late or missed ticks do not add up to an error.
 * Its timer merely prompts redraws and notices the expiry.
 */
#include "countdown_progress_helper.h"

#include <QtCore/QStringList>

#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

bool CountdownProgressHelper::isRunning(const std::optional<PlugCntDown>& record) {
  return record && record->count >= 1 && record->result == 0;
}

bool CountdownProgressHelper::isValid(const std::optional<PlugCntDown>& record) {
  return isRunning(record) && record->remain >= 1;
}

std::optional<qint64> CountdownProgressHelper::buildEndAt(const std::optional<PlugCntDown>& record,
                                                          std::optional<qint64> nowMs) {
  if (!isValid(record)) return std::nullopt;
  // At a clock of 1000000 ms, a record with 90 seconds left ends at 1090000.
  return nowMs.value_or(vn::toolkit::nowMs()) + record->remain * 1000;
}

qint64 CountdownProgressHelper::liveRemainSeconds(std::optional<qint64> endAtMs, qint64 fallback) {
  if (!endAtMs) return fallback;
  const qint64 leftMs = *endAtMs - vn::toolkit::nowMs();
  // Integer division truncates towards zero, as the whole seconds left should.
  return leftMs <= 0 ? 0 : leftMs / 1000;
}

std::optional<double> CountdownProgressHelper::progress(const std::optional<PlugCntDown>& record,
                                                        qint64 liveRemainSeconds) {
  if (!isRunning(record)) return std::nullopt;
  const double count = double(record->count);
  const double left = qBound(0.0, double(liveRemainSeconds), count);
  if (left <= 0) return std::nullopt;
  // With 900 of 3600 seconds left, action 0 gives 0.25 and any other action 0.75. isRunning() has
  // ensured that count is at least 1, so the division is defined.
  const double share = record->action == 0 ? left / count : (count - left) / count;
  return qBound(0.0, share, 1.0);
}

std::optional<QString> CountdownProgressHelper::signature(const std::optional<PlugCntDown>& record) {
  if (!record) return std::nullopt;
  return QStringList{isRunning(record) ? u"true"_s : u"false"_s, QString::number(record->count),
                     QString::number(record->remain), QString::number(record->action)}
      .join(u'|');
}

SingleCountdownTicker::SingleCountdownTicker(std::function<void()> onTick, std::function<void()> onExpired)
    : _onTick(std::move(onTick)), _onExpired(std::move(onExpired)) {}

// Defined here because the header only forward-declares Timer, and unique_ptr needs the full type
// to delete it.
SingleCountdownTicker::~SingleCountdownTicker() = default;

void SingleCountdownTicker::update(const std::optional<PlugCntDown>& record) {
  const std::optional<QString> signature = CountdownProgressHelper::signature(record);
  if (signature == _signature) return;
  _signature = signature;
  _endAtMs = CountdownProgressHelper::buildEndAt(record);
  if (!_endAtMs) {
    _timer.reset();
  } else if (!_timer) {
    // A timer already running is kept for a changed record; only the end moves.
    _timer = vn::toolkit::periodic(1000, [this] { tick(); });
  }
}

qint64 SingleCountdownTicker::liveRemainSeconds(qint64 fallback) const {
  return CountdownProgressHelper::liveRemainSeconds(_endAtMs, fallback);
}

std::optional<double> SingleCountdownTicker::progress(const std::optional<PlugCntDown>& record,
                                                      qint64 fallback) const {
  return CountdownProgressHelper::progress(record, liveRemainSeconds(fallback));
}

void SingleCountdownTicker::dispose() {
  _timer.reset();
  _endAtMs.reset();
  _signature.reset();
}

void SingleCountdownTicker::tick() {
  if (_endAtMs && vn::toolkit::nowMs() >= *_endAtMs) {
    // Cleared before the callback: with the signature gone, update() can start ticking again even
    // for an equal record. onTick is not called on this last tick.
    dispose();
    if (_onExpired) _onExpired();
    return;
  }
  if (_onTick) _onTick();
}
