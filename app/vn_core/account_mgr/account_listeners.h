#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

class VNAccount;

// How an account reports to the manager it is linked to. The account holds the manager only
// weakly, and an account that is no longer the current one still reports: the manager decides
// whether the account is its current one and otherwise ignores it.
class IAccountStateListener {
 public:
  virtual ~IAccountStateListener() = default;
  // The account's state changed (it changes only through VNAccount::_state).
  virtual void _callbackAccountStateModify(VNAccount& account) = 0;
  // This PC's client id for an account that is signing in; empty when there is none.
  virtual QCoro::Task<QString> _callbackAccountGetClientId() = 0;
};

class IAccountInfoListener {
 public:
  virtual ~IAccountInfoListener() = default;
  // The account's token or one of its detail maps was replaced.
  virtual void _callbackAccountInfoModify(VNAccount& account) = 0;
};
