#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "auth_token_snapshot.h"

// The steps of the automatic sign-in at start-up, in this order; the index is stable.
enum class AutoLoginStep : int {
  doAutoLoginStart,
  doAutoLoginSkippedAlreadyLoggedIn,
  rpcTriggerAutoLogin,
  rpcSyncAccountFileNotFound,
  checkGlobalAutoLoginDisabled,
  checkFinalLoginAccNameNull,
  checkClientIdEmpty,
  checkLocalAccountNull,
  checkAccountAutoLoginDisabled,
  checkPassed,
  tryAutoLoginStart,
  tryAutoLoginSkippedPrecondition,
  tryAutoLoginSuccess,
  tryAutoLoginFailed,
  tryAutoLoginDeletedTempFile,
};

// The value's name ("tryAutoLoginSuccess"): what the trace lines and their keys use.
QString autoLoginStepName(AutoLoginStep step);
// The enumeration's text form ("AutoLoginStep.tryAutoLoginSuccess").
QString autoLoginStepText(AutoLoginStep step);

// What a step's line tells about the sign-in data.
struct AutoLoginLogData {
  std::optional<QString> finalName;
  std::optional<AuthTokenSnapshot> token;
  bool hasToken = false;
  std::optional<bool> hasLocalAuth;
};

// What the step lines read of the account manager at the moment of the step.
struct AutoLoginAccountState {
  std::optional<QString> loginState;
  bool isLoginSuccess = false;
  std::optional<QString> lastErrorDesc;
  std::optional<int> lastErrorStatusCode;
};

// A saved account as the automatic sign-in found it.
struct AutoLoginLocalAccount {
  std::optional<AuthTokenSnapshot> token;
  bool isAutoLogin = false;
};

// The trace of one automatic sign-in: every line of the attempt carries its trace id.
class AutoLoginLog final {
 public:
  AutoLoginLog() = delete;

  // Runs `action` under a new trace; the trace ends also when the action fails (the failure
  // goes on to the caller).
  static QCoro::Task<> runWithTrace(std::function<QCoro::Task<>()> action, QString source);
  static void log(AutoLoginStep step, const AutoLoginLogData& data = {});
  static void logLoadedLocalAccount(const std::optional<AutoLoginLocalAccount>& account,
                                    const std::optional<QString>& finalName);

  // The account manager's side; unset, every value reads as absent.
  static void setAccountStateReader(std::function<AutoLoginAccountState()> reader);

  // The message of `step` (without tag, method and trace).
  static QString _buildMessage(AutoLoginStep step, const AutoLoginLogData& data);
};
