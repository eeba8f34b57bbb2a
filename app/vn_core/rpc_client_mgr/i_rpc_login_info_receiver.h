#pragma once

#include "vnrc_login_info.h"

// What the main client's facade needs of the account manager: it keeps the service's sign-in
// record and, when told to, notifies its login-info listeners.
class IRpcLoginInfoReceiver {
 public:
  virtual ~IRpcLoginInfoReceiver() = default;
  virtual void updateRpcLoginInfo(const VnrcLoginInfo& info, bool notify) = 0;
};
