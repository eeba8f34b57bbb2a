/*
 * Builds the addresses and filing texts of the sign-in screens from the sign_in_screens
 * installation settings, adding query text where a page needs it. Each call asks for its setting
 * again, together with the edition, look or account it depends on, so callers should not keep a
 * result.
 */
#include "sign_in_links.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>

#include "api_manager.h"
#include "login_view_model.h"
#include "install_settings.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace sign_in_links {

namespace {

QString setting(const QString& key) { return vn::platform::installSetting(u"sign_in_screens"_s, key); }

}  // namespace

QString userAgreement() {
  return setting(ApiManager::isOverseas() ? u"user_agreement_overseas"_s : u"user_agreement"_s);
}

QString privacyPolicy() { return setting(u"privacy_policy"_s); }

QString huaweiTerms(const QWidget* context) {
  // The question mark is added here, which is why the dark-look parameter can follow with an
  // ampersand and the setting itself must hold no query.
  QString url = setting(u"huawei_terms"_s) + u"?code=CN&language=zh-CN"_s;
  if (ThemeUtils::isDarkMode(context)) url += u"&bgmode=black"_s;
  return url;
}

QString helpDesk() { return setting(u"help_desk"_s); }
QString helpDeskAddress() {
  const LoginViewModel* model = LoginViewModel::instance();
  // Without a model or a successful sign-in the name parameter is still sent, with no value.
  const QString name = model != nullptr && model->_isLoginSuccessState() ? model->accountName() : QString();
  // Encoding keeps a character of the account name from splitting the query: "a&b" becomes
  // "a%26b".
  auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
  return helpDesk() + u"?ticket_customField_197236="_s + encoded(u"Ver."_s + QCoreApplication::applicationVersion()) +
         u"&name="_s + encoded(name) + u"&_token="_s;
}

QString icpFilingNumber() { return setting(u"icp_filing_number"_s); }
QString icpRegister() { return setting(u"icp_register"_s); }

}  // namespace sign_in_links
