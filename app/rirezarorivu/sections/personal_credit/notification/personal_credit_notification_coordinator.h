#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <qcoro/qcorotask.h>

#include <functional>

#include "personal_credit_serial_chain.h"

class PendingCreditRequestStore;

// Shows and withdraws the desktop notifications of incoming requests; withdrawals run one after
// another in call order.
class PersonalCreditNotificationCoordinator final {
 public:
  using ShowCallback = std::function<QCoro::Task<>(qint64 notificationId)>;
  using CancelCallback = std::function<QCoro::Task<>(qint64 notificationId)>;

  // The store defaults to the app's one.
  explicit PersonalCreditNotificationCoordinator(PendingCreditRequestStore* store = nullptr);
  PersonalCreditNotificationCoordinator(const PersonalCreditNotificationCoordinator&) = delete;
  PersonalCreditNotificationCoordinator& operator=(const PersonalCreditNotificationCoordinator&) = delete;

  static PersonalCreditNotificationCoordinator& share();

  void configure(ShowCallback show, CancelCallback cancel);
  bool isConfigured() const { return static_cast<bool>(_show) || static_cast<bool>(_cancel); }

  // Withdraws the notification of every live request of the account, oldest first, then
  // forgets them. An empty id does nothing.
  QCoro::Task<> cancelAllForAccount(QString accountId);

 private:
  QCoro::Task<> cancelOne(qint64 notificationId);

  PendingCreditRequestStore* _store;
  ShowCallback _show;
  CancelCallback _cancel;
  PersonalCreditSerialChain _chain;
};
