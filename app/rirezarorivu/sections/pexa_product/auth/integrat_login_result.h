#pragma once

#include <QtCore/QString>

#include "system_type.h"

// What the sign-in dialog produces for one attempt.
struct IntegratLoginResult {
  HostLoginType loginType = HostLoginType::visitPwd;
  QString username;
  QString password;
  // True when the user sends a new mobile-authorisation request instead of using an existing one.
  bool creditApply = false;
};
