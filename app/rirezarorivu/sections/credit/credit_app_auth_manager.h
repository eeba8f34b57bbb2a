#pragma once

#include <QtCore/QtGlobal>

#include "personal_credit_control_status.h"

// The engine's coordinator of remote-access authorisation. This build carries the mapping of a
// connect attempt's error code to the authorisation status its screens show.
class CreditAppAuthManager final {
 public:
  CreditAppAuthManager() = delete;

  static PersonalCreditControlStatus getCreditConnectErrorStatus(qint64 code);
};
