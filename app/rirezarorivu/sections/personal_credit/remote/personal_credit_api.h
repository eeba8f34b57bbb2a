#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <qcoro/qcorotask.h>

#include <functional>

// The back-end calls of a personal-authorisation connect: withdrawing an applying request.
class PersonalCreditApi final {
 public:
  // Answers whether the back end accepted the withdrawal.
  using CancelExecutor = std::function<QCoro::Task<bool>(QString sid, QString clientId, qint64 remoteIdValue)>;

  // Without an executor the request goes to the back end through the app's HTTP client.
  explicit PersonalCreditApi(CancelExecutor cancelExecutor = {});

  QCoro::Task<bool> cancel(QString sid, QString clientId, qint64 remoteIdValue) const;

  static QCoro::Task<bool> _defaultCancelExecutor(QString sid, QString clientId, qint64 remoteIdValue);

 private:
  CancelExecutor _cancelExecutor;
};
