/*
 * Gives each method its wire name and lists the methods for which the current account has a
 * contact.
 */
#include "verify_method.h"

#include "account_utils.h"
#include "app_localizations.h"
#include "l10n.h"
#include "verification_account.h"

using namespace Qt::Literals::StringLiterals;

QString verifyMethodText(VerifyMethod method) {
  return method == VerifyMethod::phone ? u"mobile"_s : u"email"_s;
}

QList<VerifyMethodModel> verificationMethodsOfAccount() {
  const VerificationAccount& account = VerificationAccount::current();
  // An empty contact stays empty when masked, so the checks below still tell whether there is one.
  const QString phone = AccountUtils::maskPhoneNumber(account.mobile());
  const QString mail = AccountUtils::maskEmail(account.email());
  QList<VerifyMethodModel> methods;
  if (!phone.isEmpty()) methods.append({VerifyMethod::phone, l10n().singleMobileVerify(phone)});
  if (!mail.isEmpty()) methods.append({VerifyMethod::email, l10n().singleEmailVerify(mail)});
  return methods;
}
