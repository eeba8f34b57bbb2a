#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class AppLocalizations;

// The sign-in kinds of the sign-in window. Compared by identity and passed by their text form.
enum class LoginType { password, mobile, wechat, vornic, huawei };

// "LoginType.password" and so on.
QString toString(LoginType type);

// One entry of the sign-in window's kind list: the kind, its icon-font glyph and its label.
struct LoginTypeItemModel {
  LoginType type;
  char32_t icon;
  std::function<QString(const AppLocalizations&)> label;
};

// The kinds offered before the method switcher adds the messenger and app-scan entries.
QList<LoginTypeItemModel> loginTypeList();
