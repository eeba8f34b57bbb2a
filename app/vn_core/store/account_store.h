#pragma once

#include <QtCore/QtGlobal>

// Set after each successful sign-in so that the HTTP layer fetches the account's API addresses
// again before its next call; the layer takes (reads and clears) it.
class AccountStore final {
 public:
  static AccountStore& share();

  bool needResetApi() const { return _needResetApi; }
  void setNeedResetApi(bool value) { _needResetApi = value; }
  // The flag, cleared.
  bool takeNeedResetApi();

 private:
  AccountStore() = default;
  Q_DISABLE_COPY_MOVE(AccountStore)

  bool _needResetApi = false;
};
