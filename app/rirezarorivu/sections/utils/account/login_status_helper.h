#pragma once

#include <functional>
#include <memory>

#include "account_base_listener.h"

namespace vn::toolkit {
class Timer;
}

// A 2-second poll of the sign-in state for a screen that waits for a sign-in to finish: the
// callback gets the latest state the account manager reported and the tick count, until the
// state is `success` or 8 ticks went by. Its owner keeps it and closes it when it goes.
class LoginStatusHelper final : public AccountBaseListener {
  Q_OBJECT

 public:
  using Callback = std::function<void(LoginState state, int checkCount)>;
  static constexpr qint64 kIntervalMs = 2000;
  static constexpr int kLastCount = 7;

  explicit LoginStatusHelper(QObject* parent = nullptr);
  ~LoginStatusHelper() override;

  // AccountBaseListener: each state the account manager reports.
  void accountMgrStateModify(LoginState state) override { _loginState = state; }

  void checkAccountStatus(Callback callback);
  void closeCheckLoginStatus();
  bool isChecking() const { return _timer != nullptr; }

 private:
  void onTick();

  std::unique_ptr<vn::toolkit::Timer> _timer;
  int _checkCount = 0;
  LoginState _loginState = LoginState::logout;
  Callback _callback;
};
