#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <variant>

#include "common/verifycode_update_type.h"
#include "verify_error.h"

class AppLocalizations;
class QWidget;

// The contacts a forgotten lock password can be replaced by, in this order.
enum class UnlockType { mobile, email };

// One unlock contact: the account's phone number or mail address as stored, and masked for display.
struct UnlockTypeModel {
  UnlockType type = UnlockType::mobile;
  QString value;
  QString label;
};

// One choice of the verification code's refresh rule.
struct VerifycodeUpdateTypeModel {
  VerifycodeUpdateType type = VerifycodeUpdateType::afterRemoted;
  QString label;
};

// One rule of the sensitive-process detection while remote control is accepted by code: its label
// and the value the sensitive-process model speaks ("0" remind, "1" disconnect).
struct ProcessCheckRuleModel {
  QString label;
  QString value;
};

// What the security settings and the unlock page reach outside themselves. Tests replace it.
struct SafeSetupServices {
  std::function<bool()> lockEnabled;
  // The service copy of `account`'s lock password, and the cipher of a typed one.
  std::function<QString(const QString& account)> getLockPwd;
  std::function<QString(const QString& text)> encryptLockPwd;
  std::function<QCoro::Task<bool>(QString account, QString password)> verifyLoginPassword;
  std::function<QCoro::Task<std::variant<QCborMap, VerifyError>>(QString checksum, QString method, QString target,
                                                                 QString time)>
      verifyContactSendCode;
  std::function<QCoro::Task<std::optional<VerifyError>>(QString code, QString method, QString target)>
      verifyContactCheckCode;
  // The signed-in account's contacts (empty without an account).
  std::function<QString()> mobile;
  std::function<QString()> email;
  // The main window's router, seen from `context`.
  std::function<QWidget*(QWidget* given)> routerContext;
  std::function<bool(QWidget* context, const QString& name)> isCurrentPage;
  std::function<bool(QWidget* context, const QString& name)> containsPage;
  std::function<void(QWidget* context)> hideDialog;
  std::function<void(QWidget* context, const QString& name)> pushOnRoot;

  static SafeSetupServices& get();
  static void reset();
};

// The security page's model. This part: the app lock's checks and the unlock contacts.
class SafeSetupViewModel final {
 public:
  SafeSetupViewModel() = delete;

  static constexpr const char16_t* kUnlockRoute = u"/unlockApp";
  static constexpr const char16_t* kDialogRoute = u"/dialog";

  // Puts the unlock page on the main window's root router when the lock is on and the page is not
  // showing already; an open router dialog is closed first.
  static void checkAppLockNow(QWidget* context);
  // Whether `input` is `accountName`'s lock password. False whenever either cipher text is empty:
  // an absent copy or a missing cipher factor never matches.
  static bool verifyLockPwd(const QString& input, const QString& accountName);
  // The account password check on the back end; `password` is the typed text, of which only the
  // MD5 digest is sent. False on any failure.
  static QCoro::Task<bool> verifyLoginPassword(QString accountName, QString password);
  static QList<UnlockTypeModel> unlockTypeList();
  static QCoro::Task<std::variant<QCborMap, VerifyError>> verifyContactSendCode(QString checksum, QString method,
                                                                                QString target, QString time);
  static QCoro::Task<std::optional<VerifyError>> verifyContactCheckCode(QString code, QString method,
                                                                        QString target);
  // Never, daily, after each control, labelled in `texts`' language.
  static QList<VerifycodeUpdateTypeModel> getVerifycodeUpdateTypeList(const AppLocalizations& texts);
  // Remind with a popup ("0"), then disconnect the remote session ("1"), labelled in `texts`' language.
  static QList<ProcessCheckRuleModel> processCheckRules(const AppLocalizations& texts);
  // Up to 6 characters unchanged; longer: the first 3, "...", the last 3.
  static QString shortAccountName(const QString& name);
};
