#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

class AccountBaseListener;
class QLabel;
class PexaLink;

// One sign-in method row: the method's round icon, a gap of 8, the label, and at the right end
// the action link (empty text allowed; no action makes the tap inert).
class AccountBindLoginTypeItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Icon {
    int glyph = 0;
    QColor fill;
  };

  AccountBindLoginTypeItemWidget(Icon icon, const QString& actionText, std::function<void()> onAction,
                                 const QString& label, QWidget* parent = nullptr);

  QLabel* label() const { return _label; }
  PexaLink* action() const { return _action; }

 private:
  QLabel* _label = nullptr;
  PexaLink* _action = nullptr;
};

// "Account Info": the account name with its copy icon, switch and sign-out, the nickname (not
// in the international edition), the service code and the password row. Rebuilt whenever
// `notifier` (the sign-in view model) reports a change.
class AccountInfoWidget final : public QWidget {
  Q_OBJECT

 public:
  static inline const QString kPage = QStringLiteral("设置_账号管理");

  explicit AccountInfoWidget(AccountBaseListener* notifier, QWidget* parent = nullptr);

  // What the controls do.
  void copyAccountName();
  void copyServiceCode();
  void switchAccount();
  void exitAccount();
  void modifyNickName();
  void modifyPassword();

  QString shownName() const { return _name; }
  QString shownNick() const { return _nick; }
  QString shownUserId() const { return _userId; }

  // The address "Change Password" opens: the installation setting
  // [settings_window] change_password.
  static QString changePasswordAddress();

 private:
  void rebuild();

  QWidget* _body = nullptr;
  QString _name;
  QString _nick;
  QString _userId;
};

// "Login Method": the phone and WeChat rows; nothing at all in the international edition.
class AccountBindLoginTypeWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AccountBindLoginTypeWidget(QWidget* parent = nullptr);

  const QString& userId() const { return _userId; }

 private:
  QString _userId;
};

// The nickname dialog over `context`, not dismissed by a tap outside.
void showSetNickNameDialog(QWidget* context, QString nick);

// Installs the account page's two sections into SetupSections.
void installAccountSetupSections();
