#include "login_common.h"

#include "app_localizations.h"

using namespace Qt::Literals::StringLiterals;

QString toString(LoginType type) {
  switch (type) {
    case LoginType::password: return u"LoginType.password"_s;
    case LoginType::mobile: return u"LoginType.mobile"_s;
    case LoginType::wechat: return u"LoginType.wechat"_s;
    case LoginType::vornic: return u"LoginType.vornic"_s;
    case LoginType::huawei: return u"LoginType.huawei"_s;
  }
  return {};
}

QList<LoginTypeItemModel> loginTypeList() {
  return {
      {LoginType::password, 0xE64A, [](const AppLocalizations& texts) { return texts.accountPwd(); }},
      {LoginType::mobile, 0xE64F, [](const AppLocalizations& texts) { return texts.phoneNumber(); }},
  };
}
