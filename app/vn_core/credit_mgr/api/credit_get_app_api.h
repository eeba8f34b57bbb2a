#pragma once

#include <QtCore/QCborValue>

#include <qcoro/qcorotask.h>

// Whether the signed-in account has an authorised phone.
class CreditGetAppApi final {
 public:
  // False on every failure, with its log line.
  QCoro::Task<bool> getCreditAppDevice() const;
  static bool parseCreditAppDevice(const QCborValue& json);
};
