#pragma once

#include <QtCore/QString>

#include "login_common.h"
#include "shell_events.h"

// The sign-in flows' own events; LoginAccountEvent, LoginMode and LoginReqEventType are the
// shell's (shell_events.h).

// Asks the sign-in window to show another sign-in kind.
class ChangeLoginTypeEvent final : public VNEvent {
 public:
  explicit ChangeLoginTypeEvent(LoginType type) : type(type) {}

  LoginType type;
};

// The phone maker's native registration created an account; carries its access token so that
// the sign-in window can show the registration-success page. Never logged.
class NativeRegisterSuccessEvent final : public VNEvent {
 public:
  explicit NativeRegisterSuccessEvent(QString accessToken) : accessToken(std::move(accessToken)) {}

  QString accessToken;
};

// "LoginMode.attach" and so on.
QString toString(LoginMode mode);
QString toString(LoginReqEventType type);
