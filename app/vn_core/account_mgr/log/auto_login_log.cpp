#include "auto_login_log.h"

#include "account_auth_log.h"
#include "log_mask_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::function<AutoLoginAccountState()>& stateReader() {
  static std::function<AutoLoginAccountState()> reader;
  return reader;
}

AutoLoginAccountState accountState() {
  return stateReader() ? stateReader()() : AutoLoginAccountState();
}

QString orNullText(const std::optional<QString>& value) { return value.value_or(u"null"_s); }
QString autoLoginFlag(bool value) { return value ? u"true"_s : u"false"_s; }

enum class StepLevel { info, warning, debug };

StepLevel levelOf(AutoLoginStep step) {
  switch (step) {
    case AutoLoginStep::rpcSyncAccountFileNotFound:
    case AutoLoginStep::tryAutoLoginDeletedTempFile:
      return StepLevel::debug;
    case AutoLoginStep::tryAutoLoginFailed:
      return StepLevel::warning;
    default:
      return StepLevel::info;
  }
}

std::optional<QString> reasonOf(AutoLoginStep step) {
  const int index = static_cast<int>(step);
  if (step == AutoLoginStep::rpcTriggerAutoLogin || step == AutoLoginStep::rpcSyncAccountFileNotFound) {
    return u"rpc_sync_account_file"_s;
  }
  if (index >= static_cast<int>(AutoLoginStep::tryAutoLoginStart)) return AccountAuthLog::traceSource();
  return std::nullopt;
}

}  // namespace

QString autoLoginStepName(AutoLoginStep step) {
  static const char16_t* const names[] = {
      u"doAutoLoginStart",           u"doAutoLoginSkippedAlreadyLoggedIn",
      u"rpcTriggerAutoLogin",        u"rpcSyncAccountFileNotFound",
      u"checkGlobalAutoLoginDisabled", u"checkFinalLoginAccNameNull",
      u"checkClientIdEmpty",         u"checkLocalAccountNull",
      u"checkAccountAutoLoginDisabled", u"checkPassed",
      u"tryAutoLoginStart",          u"tryAutoLoginSkippedPrecondition",
      u"tryAutoLoginSuccess",        u"tryAutoLoginFailed",
      u"tryAutoLoginDeletedTempFile"};
  return QString::fromUtf16(names[static_cast<int>(step)]);
}

QString autoLoginStepText(AutoLoginStep step) { return u"AutoLoginStep."_s + autoLoginStepName(step); }

void AutoLoginLog::setAccountStateReader(std::function<AutoLoginAccountState()> reader) {
  stateReader() = std::move(reader);
}

QString AutoLoginLog::_buildMessage(AutoLoginStep step, const AutoLoginLogData& data) {
  const QString name = data.finalName ? LogMaskUtils::maskAccountName(*data.finalName) : QString();
  switch (step) {
    case AutoLoginStep::doAutoLoginStart:
      return u"start"_s;
    case AutoLoginStep::doAutoLoginSkippedAlreadyLoggedIn:
      return u"skipped: already logged in"_s;
    case AutoLoginStep::rpcTriggerAutoLogin:
      return u"RPC connected, sync account file exists, trigger tryAutoLogin curState="_s +
             orNullText(accountState().loginState);
    case AutoLoginStep::rpcSyncAccountFileNotFound:
      return u"RPC connected but sync account file not found"_s;
    case AutoLoginStep::checkGlobalAutoLoginDisabled:
      return u"check failed: globalAutoLogin=false"_s;
    case AutoLoginStep::checkFinalLoginAccNameNull:
      return u"check failed: finalLoginAccName=null"_s;
    case AutoLoginStep::checkClientIdEmpty:
      return u"check failed: clientId empty finalName="_s + name;
    case AutoLoginStep::checkLocalAccountNull:
      return u"check failed: localAccount=null finalName="_s + name;
    case AutoLoginStep::checkAccountAutoLoginDisabled:
      return u"check failed: account.isAutoLogin=false finalName="_s + name;
    case AutoLoginStep::checkPassed:
      return u"check passed finalName="_s + name + u" hasAuth="_s + autoLoginFlag(data.hasToken) + u' ' +
             AccountAuthLog::authSnapshot(data.token);
    case AutoLoginStep::tryAutoLoginStart: {
      const AutoLoginAccountState state = accountState();
      return u"start curState="_s + orNullText(state.loginState) + u" isLoginSuccess="_s +
             autoLoginFlag(state.isLoginSuccess);
    }
    case AutoLoginStep::tryAutoLoginSkippedPrecondition:
      return u"skipped: precondition not met"_s;
    case AutoLoginStep::tryAutoLoginSuccess:
      return u"success"_s;
    case AutoLoginStep::tryAutoLoginFailed: {
      const AutoLoginAccountState state = accountState();
      return u"failed hasLocalAuth="_s +
             (data.hasLocalAuth ? autoLoginFlag(*data.hasLocalAuth) : u"null"_s) + u" error="_s +
             orNullText(state.lastErrorDesc) + u" statusCode="_s +
             (state.lastErrorStatusCode ? QString::number(*state.lastErrorStatusCode) : u"null"_s);
    }
    case AutoLoginStep::tryAutoLoginDeletedTempFile:
      return u"deleted temp finalLoginName file"_s;
  }
  return QString();
}

void AutoLoginLog::log(AutoLoginStep step, const AutoLoginLogData& data) {
  const QString method = autoLoginStepName(step);
  const QString message = _buildMessage(step, data);
  const std::optional<QString> reason = reasonOf(step);
  switch (levelOf(step)) {
    case StepLevel::info:
      AccountAuthLog::info(method, message, reason);
      break;
    case StepLevel::warning:
      AccountAuthLog::warning(method, message, reason);
      break;
    case StepLevel::debug:
      AccountAuthLog::debug(method, message, reason);
      break;
  }
}

void AutoLoginLog::logLoadedLocalAccount(const std::optional<AutoLoginLocalAccount>& account,
                                         const std::optional<QString>& finalName) {
  AutoLoginLogData data;
  data.finalName = finalName;
  if (!account) {
    log(AutoLoginStep::checkLocalAccountNull, data);
    return;
  }
  data.token = account->token;
  data.hasToken = account->token.has_value();
  log(account->isAutoLogin ? AutoLoginStep::checkPassed : AutoLoginStep::checkAccountAutoLoginDisabled,
      data);
}

QCoro::Task<> AutoLoginLog::runWithTrace(std::function<QCoro::Task<>()> action, QString source) {
  AccountAuthLog::setTraceSource(source);
  AccountAuthLog::beginTrace();
  try {
    QCoro::Task<> running = action();
    co_await running;
  } catch (...) {
    AccountAuthLog::endTrace();
    throw;
  }
  AccountAuthLog::endTrace();
}
