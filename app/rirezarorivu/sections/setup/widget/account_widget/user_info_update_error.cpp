/*
 * Turns a refused profile update into localized text for the user, choosing by HTTP status first
 * and by the body's error code second, or into one line of plain text.
 */
#include "user_info_update_error.h"

#include "app_localizations.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

QString UserInfoUpdateError::getErrorText() const {
  const AppLocalizations& texts = l10n();
  if (statusCode == 400) {
    if (error == u"parameter/error"_s || error == u"parameter/missing_required"_s) return texts.parameterError();
    if (error == u"user/wrong_password"_s) return texts.host_connect_plugin_verifyFail();
    if (error == u"verify/empty_code"_s) return texts.verifyEmptyCode();
    if (error == u"user/not_exists"_s) return texts.userNotExists();
    if (error == u"verify/code_error"_s) return texts.wrongVerifyCode();
    if (error == u"verify/invalid_code"_s) return texts.verifyInvalidCode();
  } else if (statusCode == 403) {
    if (error == u"user/invalid_account"_s) return texts.userInvalidAccount();
    // The same code can read differently by status: "parameter/error" gives parameterError() under
    // 400 but verifyFail() here.
    if (error == u"verify/invalid_authorize"_s || error == u"parameter/error"_s) return texts.verifyFail();
    if (error == u"parameter/illegal"_s) return texts.linkMethodExisted(texts.phoneMethod());
    if (error == u"user/forbid_operation"_s) return texts.methodLinkedToOtherAccountUnlinkFailed(texts.phoneMethod());
  }
  // Reached for other statuses, including -1, and for codes not matched above; the body's own
  // message wins over the generic text.
  return message.isEmpty() ? texts.host_connect_plugin_unknown_error() : message;
}

QString UserInfoUpdateError::toString() const {
  return u"UserInfoUpdateError(statusCode: "_s + QString::number(statusCode) + u", error: "_s + error +
         u", message: "_s + message + u")"_s;
}
