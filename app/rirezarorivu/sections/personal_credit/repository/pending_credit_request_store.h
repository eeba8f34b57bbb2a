#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "personal_credit_request.h"
#include "personal_credit_serial_chain.h"

// The requests received for an account in the last 24 hours, kept as one app preference per
// account so that their notifications can be withdrawn when the account signs out. Reads,
// rewrites and deletions run one after another in call order.
class PendingCreditRequestStore final {
 public:
  // The app preference operations; empty members fall back to the app's preferences.
  struct Preferences {
    std::function<QCoro::Task<QVariant>(QString key, QVariant defaultValue)> read;
    std::function<QCoro::Task<bool>(QString key, QString value)> write;
    std::function<QCoro::Task<>(QString key)> remove;
  };
  static constexpr qint64 kTimeToLiveMs = 86'400'000;

  explicit PendingCreditRequestStore(Preferences preferences = {}, qint64 timeToLiveMs = kTimeToLiveMs,
                                     std::function<qint64()> clock = {});
  PendingCreditRequestStore(const PendingCreditRequestStore&) = delete;
  PendingCreditRequestStore& operator=(const PendingCreditRequestStore&) = delete;

  static PendingCreditRequestStore& share();

  // "personal_credit_pending_v1_" + the id; none for an id no preference may be named after.
  static std::optional<QString> keyFor(const QString& accountId);

  // The account's live entries; expired ones are dropped from the stored value as well.
  QCoro::Task<QList<PendingCreditRequestSnapshot>> load(QString accountId);
  QCoro::Task<> clear(QString accountId);

 private:
  QCoro::Task<QList<PendingCreditRequestSnapshot>> loadNow(QString key);
  QCoro::Task<> writeList(QString key, QList<PendingCreditRequestSnapshot> list);

  Preferences _preferences;
  qint64 _timeToLiveMs;
  std::function<qint64()> _clock;
  PersonalCreditSerialChain _chain;
};
