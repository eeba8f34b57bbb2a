#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// Sends the apply notification to the account's authorised phones.
class CreditSendApplyApi final {
 public:
  // 0 on success, else the back end's code (-1 when unknown).
  QCoro::Task<int> sendCreditApply(QString params) const;
};
