/*
 * Turns an account into the strings and the flag that account views show. The methods are static
 * and keep no state; where needed they ask a singleton for the signed-in account or the UI
 * language. The short serviceNameStr only reads the language flags and leaves the lookup to the
 * longer overload.
 */
#include "vn_account_view_model_extension.h"

#include <QtCore/QDateTime>

#include <memory>

#include "locale_settings_controller.h"
#include "vn_account.h"
#include "login_account_mgr.h"

using namespace Qt::Literals::StringLiterals;

bool VNAccountViewModelExtension::isCurrentAccount(const VNAccount& account) {
  const std::shared_ptr<VNAccount> current = ILoginAccountMgr::current().currentAccount();
  return account.userid() == (current ? current->userid() : QString());
}

QString VNAccountViewModelExtension::serviceExpireDateStr(const VNAccount& account) {
  const qint64 expiry = account.serviceExpireDate();
  if (expiry == 0) return {};
  return QDateTime::fromSecsSinceEpoch(expiry).toLocalTime().toString(u"yyyy-MM-dd"_s);
}

QString VNAccountViewModelExtension::serviceNameStr(const VNAccount& account) {
  const LocaleSettingsController& locale = LocaleSettingsController::instance();
  return serviceNameStr(account, locale.isZh(), locale.isZhTW());
}

QString VNAccountViewModelExtension::serviceNameStr(const VNAccount& account, bool isZh, bool isZhTW) {
  const QString key = isZh ? u"zh_cn"_s : isZhTW ? u"zh_tw"_s : u"en"_s;
  // A number is accepted as a name too, so an integer 7 gives "7". A missing key yields an
  // undefined value and falls through to the empty string.
  const QCborValue name = account.serviceName().value(key);
  if (name.isString()) return name.toString();
  if (name.isInteger()) return QString::number(name.toInteger());
  if (name.isDouble()) return QString::number(name.toDouble());
  return {};
}

QString VNAccountViewModelExtension::displayName(const VNAccount& account) {
  const QString nick = account.nick();
  return nick.isEmpty() ? account.name() : nick;
}
