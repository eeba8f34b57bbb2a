#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The two web windows (account control records, web sign-in and add account), opened, shown and
// closed from any engine; registry reads and changes travel to the main window as messages.
class AppWindowCreateManagerForWeb final {
 public:
  AppWindowCreateManagerForWeb() = delete;

  static inline const QString kAccountRcRulesKeyCode = QStringLiteral("account-rc-rules");
  static inline const QString kWebLoginKeyCode = QStringLiteral("web-login-window");

  // Sign-in modes of the web sign-in window.
  enum class LoginMode { login, attach, register_ };

  // Shows the open window of the key code, else registers a new entry and creates the window.
  static QCoro::Task<> createWebWindow(QString keyCode, QString rootType, QString title, QCborMap params = {});
  static QCoro::Task<> createWebAccountRcRulesWindow();
  static QCoro::Task<> createWebAddAccountWindow(LoginMode mode = LoginMode::login);
  static QCoro::Task<> closeWebWindow(QString keyCode);
  static QCoro::Task<> closeLoginAddAccountWindow();
  static QCoro::Task<> closeWebAccountRcRulesWindow();

  // "LoginMode.login", "LoginMode.attach", "LoginMode.register".
  static QString modeText(LoginMode mode);
};
