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
};
