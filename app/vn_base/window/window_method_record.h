#pragma once

#include <QtCore/QString>

#include "window_payload.h"

// The target of a handler that no message names in particular.
inline QString notConfigTarget() { return QStringLiteral("notConfig"); }

// One registration in a side's handler table.
struct WindowMethodRecord {
  QString methodName;
  WindowMethod method;
  QString methodTargetId = notConfigTarget();
  bool isForceIntercept = false;  // sub-window close interceptors only
  WindowSenderMethod senderMethod;  // main engine only: in place of `method`, told the sender

  bool hasHandler() const { return bool(method) || bool(senderMethod); }
  QCoro::Task<QCborValue> call(QCborMap payload, qint64 fromWindowId) const {
    return senderMethod ? senderMethod(std::move(payload), fromWindowId) : method(std::move(payload));
  }
};
