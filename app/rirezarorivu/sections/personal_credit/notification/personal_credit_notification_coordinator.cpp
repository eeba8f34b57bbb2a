#include "personal_credit_notification_coordinator.h"

#include <exception>
#include <utility>

#include "pending_credit_request_store.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

PersonalCreditNotificationCoordinator::PersonalCreditNotificationCoordinator(PendingCreditRequestStore* store)
    : _store(store != nullptr ? store : &PendingCreditRequestStore::share()) {}

PersonalCreditNotificationCoordinator& PersonalCreditNotificationCoordinator::share() {
  static PersonalCreditNotificationCoordinator coordinator;
  return coordinator;
}

void PersonalCreditNotificationCoordinator::configure(ShowCallback show, CancelCallback cancel) {
  _show = std::move(show);
  _cancel = std::move(cancel);
}

QCoro::Task<> PersonalCreditNotificationCoordinator::cancelAllForAccount(QString accountId) {
  std::function<QCoro::Task<>()> operation = [this, accountId]() -> QCoro::Task<> {
    if (accountId.isEmpty()) co_return;
    QCoro::Task<QList<PendingCreditRequestSnapshot>> loading = _store->load(accountId);
    const QList<PendingCreditRequestSnapshot> snapshots = co_await std::move(loading);
    for (const PendingCreditRequestSnapshot& snapshot : snapshots) {
      QCoro::Task<> cancelling = cancelOne(snapshot.notificationId);
      co_await std::move(cancelling);
    }
    QCoro::Task<> clearing = _store->clear(accountId);
    co_await std::move(clearing);
  };
  QCoro::Task<> queued = _chain.run(std::move(operation));
  co_await std::move(queued);
}

QCoro::Task<> PersonalCreditNotificationCoordinator::cancelOne(qint64 notificationId) {
  if (!_cancel) co_return;
  try {
    QCoro::Task<> cancelling = _cancel(notificationId);
    co_await std::move(cancelling);
  } catch (const std::exception&) {
    VnLogger::info(u"[personal_credit] notification cancel failed"_s);
  }
}
