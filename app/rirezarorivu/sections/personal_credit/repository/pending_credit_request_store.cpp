#include "pending_credit_request_store.h"

#include <QtCore/QCborArray>

#include <exception>
#include <stdexcept>
#include <memory>
#include <utility>

#include "ordered_json.h"
#include "shared_preferences_utils.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

PendingCreditRequestStore::PendingCreditRequestStore(Preferences preferences, qint64 timeToLiveMs,
                                                     std::function<qint64()> clock)
    : _preferences(std::move(preferences)), _timeToLiveMs(timeToLiveMs), _clock(std::move(clock)) {
  if (!_preferences.read) {
    _preferences.read = [](QString key, QVariant defaultValue) {
      return SharedPreferencesUtils::getData(std::move(key), std::move(defaultValue));
    };
  }
  if (!_preferences.write) {
    _preferences.write = [](QString key, QString value) {
      return SharedPreferencesUtils::setData(std::move(key), QVariant(std::move(value)));
    };
  }
  if (!_preferences.remove) {
    _preferences.remove = [](QString key) { return SharedPreferencesUtils::deleteData(std::move(key)); };
  }
  if (!_clock) _clock = [] { return vn::toolkit::nowMs(); };
}

PendingCreditRequestStore& PendingCreditRequestStore::share() {
  static PendingCreditRequestStore store;
  return store;
}

std::optional<QString> PendingCreditRequestStore::keyFor(const QString& accountId) {
  if (!personal_credit::isValidAccountId(accountId)) return std::nullopt;
  return u"personal_credit_pending_v1_"_s + accountId;
}

QCoro::Task<QList<PendingCreditRequestSnapshot>> PendingCreditRequestStore::load(QString accountId) {
  const std::optional<QString> key = keyFor(accountId);
  if (!key) co_return QList<PendingCreditRequestSnapshot>{};
  auto loaded = std::make_shared<QList<PendingCreditRequestSnapshot>>();
  const QString name = *key;
  std::function<QCoro::Task<>()> operation = [this, name, loaded]() -> QCoro::Task<> {
    QCoro::Task<QList<PendingCreditRequestSnapshot>> reading = loadNow(name);
    *loaded = co_await std::move(reading);
  };
  QCoro::Task<> queued = _chain.run(std::move(operation));
  co_await std::move(queued);
  QList<PendingCreditRequestSnapshot> result = *loaded;
  co_return result;
}

QCoro::Task<> PendingCreditRequestStore::clear(QString accountId) {
  const std::optional<QString> key = keyFor(accountId);
  if (!key) co_return;
  const QString name = *key;
  std::function<QCoro::Task<>()> operation = [this, name]() -> QCoro::Task<> {
    QCoro::Task<> removing = _preferences.remove(name);
    co_await std::move(removing);
  };
  QCoro::Task<> queued = _chain.run(std::move(operation));
  co_await std::move(queued);
}

QCoro::Task<QList<PendingCreditRequestSnapshot>> PendingCreditRequestStore::loadNow(QString key) {
  QList<PendingCreditRequestSnapshot> read;
  qsizetype elements = 0;
  try {
    QCoro::Task<QVariant> reading = _preferences.read(key, QVariant(QString()));
    const QVariant value = co_await std::move(reading);
    const QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
    if (!text.isEmpty()) {
      const std::optional<QCborValue> parsed = vn::tool::parseOrderedJson(text.toUtf8());
      if (!parsed) throw std::runtime_error("not JSON");
      if (parsed->isArray()) {
        const QCborArray array = parsed->toArray();
        elements = array.size();
        for (const QCborValue& element : array) {
          if (std::optional<PendingCreditRequestSnapshot> snapshot = PendingCreditRequestSnapshot::fromJson(element)) {
            read << *snapshot;
          }
        }
      }
    }
  } catch (const std::exception&) {
    VnLogger::warning(u"[personal_credit] pending store corrupted, reset"_s);
  }
  const qint64 now = _clock();
  QList<PendingCreditRequestSnapshot> kept;
  for (const PendingCreditRequestSnapshot& snapshot : read) {
    if (now - snapshot.receivedAtMs < _timeToLiveMs) kept << snapshot;
  }
  // Invalid elements count as read, so the rewrite drops them as well.
  if (kept.size() < elements) {
    VnLogger::info(u"[personal_credit] pending store pruned, kept="_s + QString::number(kept.size()));
    QCoro::Task<> writing = writeList(key, kept);
    co_await std::move(writing);
  }
  co_return kept;
}

QCoro::Task<> PendingCreditRequestStore::writeList(QString key, QList<PendingCreditRequestSnapshot> list) {
  bool written = false;
  try {
    QCborArray array;
    for (const PendingCreditRequestSnapshot& snapshot : list) array.append(snapshot.toJson());
    const QString text = QString::fromUtf8(vn::tool::orderedJson(QCborValue(array)));
    QCoro::Task<bool> writing = _preferences.write(key, text);
    written = co_await std::move(writing);
  } catch (const std::exception&) {
    written = false;
  }
  if (!written) VnLogger::warning(u"[personal_credit] pending store write failed"_s);
}
