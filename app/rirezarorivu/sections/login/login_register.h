#pragma once

#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

#include "login_error.h"

// The sign-in view model's automatic registration by an external provider's code: the account
// manager registers the code's owner as a new account and signs the registration in.
namespace login_register {

// The error of an authorisation without a code: code -1, "无效授权码".
LoginError invalidAuthCodeError();
// None when the registration and its sign-in succeeded, else the manager's error. Without a
// "code" in `authorize` nothing is sent.
QCoro::Task<std::optional<LoginError>> autoRegisterBy3rdAuthCode(QVariantMap authorize,
                                                                 QString terminalName);

}  // namespace login_register
