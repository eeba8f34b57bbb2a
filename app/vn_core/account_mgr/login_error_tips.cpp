#include "login_error_tips.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include "app_localizations.h"
#include "l10n.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using TextGetter = QString (AppLocalizations::*)() const;

// The descriptors with a fixed text; the wrong-password and parameter descriptors are read
// further and handled before this table.
const QHash<QString, TextGetter>& descriptorTexts() {
  static const QHash<QString, TextGetter> kTexts{
      {u"user/user_pass_has_lock"_s, &AppLocalizations::userUserPassHasLock},
      {u"too_many_requests"_s, &AppLocalizations::tooManyRequests},
      {u"user/not_allow_account"_s, &AppLocalizations::userNotAllowAccount},
      {u"user/disabled_login"_s, &AppLocalizations::userDisabledLogin},
      {u"verify/empty_code"_s, &AppLocalizations::verifyEmptyCode},
      {u"verification/check_code_fail"_s, &AppLocalizations::verifyCodeError},
      {u"verify/code_error"_s, &AppLocalizations::verifyCodeError},
      {u"user/user_login_expired"_s, &AppLocalizations::userUserLoginExpired},
      {u"user/not_exists"_s, &AppLocalizations::userNotExists},
      {u"enterprise/user_not_enable"_s, &AppLocalizations::enterpriseUserNotEnable},
      {u"lt/authorize_code_invalid"_s, &AppLocalizations::ltAuthorizeCodeInvalid},
      {u"security/mac_limit_login"_s, &AppLocalizations::securityLimitLogin},
      {u"security/ip_limit_login"_s, &AppLocalizations::securityLimitLogin},
      {u"security/schedule_limit_login"_s, &AppLocalizations::securityLimitLogin},
      {u"security/new_device"_s, &AppLocalizations::securityNewDevice},
      {u"authent/user_not_found_contact"_s, &AppLocalizations::authentUserNotFoundContact},
      {u"lt/web_remote_login_fail"_s, &AppLocalizations::loginFailed},
      {u"lt/cache_not_found"_s, &AppLocalizations::ltCacheNotFound},
      {u"verification/send_code_out_of_limit"_s,
       &AppLocalizations::verificationSendCodeOutOfLimit},
      {u"user/user_high_risk"_s, &AppLocalizations::accountDisabledForLaw},
      {u"verification/verification_params_error"_s, &AppLocalizations::parameterError},
      {u"user/invalid_account"_s, &AppLocalizations::registerBeforeLogin},
      {u"sms/send_limit"_s, &AppLocalizations::tooManyRequests},
  };
  return kTexts;
}

const QHash<qint64, TextGetter>& codeTexts() {
  static const QHash<qint64, TextGetter> kTexts{
      {-2, &AppLocalizations::networkErrorRetry},
      {1, &AppLocalizations::acountOrPwdError},
      {2, &AppLocalizations::networkConnectFailed},
      {5, &AppLocalizations::loginError},
      {21, &AppLocalizations::acountOrPwdError},
      {101, &AppLocalizations::loginInvalidRetry},
      {1028, &AppLocalizations::userLimitLogin},
      {1033, &AppLocalizations::accountDisabledForLaw},
  };
  return kTexts;
}

QString wrongPasswordText(const LoginError& error, const AppLocalizations& texts) {
  const PexaMap message(error.message().value_or(QCborMap()));
  if (message.nullableBoolValue(u"is_lock"_s).value_or(false)) {
    return texts.userPasswordNotMatchedLockInMins(
        message.nullableIntValue(u"lock_minute"_s).value_or(LoginErrorTips::kDefaultLockMinutes));
  }
  const auto limit = message.nullableIntValue(u"limit"_s);
  const auto retryCount = message.nullableIntValue(u"retry_count"_s);
  if (!limit || !retryCount) {
    return texts.acountOrPwdError();
  }
  return texts.acountOrPwdErrorWithlimit(*limit - *retryCount);
}

QString parameterText(const LoginError& error, const AppLocalizations& texts) {
  static const QRegularExpression kMobile(u"Mobile\\[\\d+\\] error|手机号码\\[\\d+\\]错误"_s);
  const QString message = PexaMap(error.body()).safeStringValue(u"message"_s);
  return kMobile.match(message).hasMatch() ? texts.mobileParameterError() : texts.parameterError();
}

}  // namespace

QString LoginErrorTips::getLocalErrorText(const std::optional<LoginError>& error) {
  if (!error) {
    return {};
  }
  const AppLocalizations& texts = l10n();
  const QString desc = error->desc();
  if (desc == u"user/wrong_password"_s || desc == u"user/password_not_matched"_s) {
    return wrongPasswordText(*error, texts);
  }
  if (desc == u"parameter/error"_s) {
    return parameterText(*error, texts);
  }
  if (const auto found = descriptorTexts().constFind(desc); found != descriptorTexts().constEnd()) {
    return (texts.*found.value())();
  }
  if (const auto found = codeTexts().constFind(error->code()); found != codeTexts().constEnd()) {
    return (texts.*found.value())();
  }
  const std::optional<int> status = error->statusCode();
  if (status == 403 && PexaMap(error->body()).safeStringValue(u"message"_s) ==
                           u"您当前的环境检测异常，请完成安全验证"_s) {
    return texts.environmentError();
  }
  if (status == 429) {
    return texts.tooManyLoginAttempts();
  }
  return texts.loginFailedRetry();
}
