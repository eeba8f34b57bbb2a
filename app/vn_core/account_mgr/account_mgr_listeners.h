#pragma once

#include <QtCore/QVariant>

#include "login_state.h"

class VNAccount;
struct VnrcLoginInfo;

// What screens and view models register with VNAccountMgr. The manager holds every listener
// weakly (register a std::shared_ptr; it is never kept alive by the registration) and calls the
// newest registration first. One object may implement several of these.
class IAccountMgrBaseListener {
 public:
  virtual ~IAccountMgrBaseListener() = default;
};

class IAccountMgrStateListener : public virtual IAccountMgrBaseListener {
 public:
  // The current account's state; logout when there is no account.
  virtual void accountMgrStateModify(LoginState state) = 0;
};

class IAccountMgrInfoListener : public virtual IAccountMgrBaseListener {
 public:
  // The current account's token or details were replaced.
  virtual void accountMgrInfoModify(VNAccount& account) = 0;
};

class IVnrcLoginInfoListener {
 public:
  virtual ~IVnrcLoginInfoListener() = default;
  virtual void callbackVnrcLoginInfoModify(const VnrcLoginInfo& info) = 0;
};

class IFileFlashTransferListener {
 public:
  virtual ~IFileFlashTransferListener() = default;
  // The account's stored switch: a bool, or null when never set or nobody is signed in.
  virtual void callbackFileFlashTransferEnableModify(const QVariant& enable) = 0;
};
