#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "auth_token.h"

// What a web sign-in needs of the account subsystem, which installs its implementation with
// ApiManager::setWebLoginAccount. Until then a web sign-in ends in the sign-in error.
class IWebLoginAccount {
 public:
  virtual ~IWebLoginAccount() = default;

  // Signs in an account of type auth made from `token` and `accountName` (VNAccount.fromAuth)
  // as the current account (AccountMgrModel.nativeLogin); true on success.
  virtual QCoro::Task<bool> nativeLogin(AuthToken token, QString accountName) = 0;
  // Publishes LoginAccountEvent(root context, result, needRedirect) on the app event bus.
  virtual void publishLoginAccountEvent(bool result, bool needRedirect) = 0;
};
