#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <variant>

#include "user_info_update_error.h"
#include "user_info_update_params.h"
#include "verify_error.h"

class QWidget;
class VNAccount;
class VerificationFormController;

// The calls the account pages make into other owners. Empty members reach the real ones; tests
// install their own.
struct AccountSetupServices {
  // The current account while it is signed in; none otherwise.
  std::function<std::shared_ptr<VNAccount>()> currentAccount;
  std::function<void(const QString& page, const QString& action, const QString& value)> track;
  std::function<void(QWidget* context, const QString& message)> showToast;
  std::function<void(const QString& text)> copyText;
  std::function<void(const QUrl& address)> openBrowser;
  // AccountHelper.exitAccount.
  std::function<void(QWidget* context, bool isSwitch, std::function<void(bool)> onSure,
                     std::function<void()> onCancel)>
      exitAccount;
  // What sign-out does after its confirmation: clear (CreditAppAuthManager) or only the
  // seamless shortcuts, then the seamless marks.
  std::function<QCoro::Task<>(QString accountName)> clearAccountControlInfo;
  std::function<QCoro::Task<>(QString accountName)> clearQuickDesktop;
  std::function<QCoro::Task<>()> clearCurrentSeamlessmark;
  std::function<void(QWidget* context)> requestLoginPage;
  // SetNickNameDialog and SwitchAccountDialog over the context.
  std::function<void(QWidget* context, QString nick)> showNickNameDialog;
  std::function<void(QWidget* context)> showSwitchAccountDialog;

  // Phone binding: the identity check's form (UserVerificationForm on the controller), the contact send-code request, the profile update of the current account
  // (true only for 204) and the reload of the account's details.
  std::function<QWidget*(VerificationFormController* controller, QWidget* parent)> buildVerificationForm;
  std::function<QCoro::Task<std::variant<QCborMap, VerifyError>>(QString checksum, QString method,
                                                                 QString target, QString time)>
      sendCode;
  std::function<QCoro::Task<std::variant<bool, UserInfoUpdateError>>(UserInfoUpdateParams params)> updateUserInfo;
  std::function<QCoro::Task<>()> reloadAccountDetail;

  // WeChat: the binding request's status (throws PHttpError for an answer outside 2xx) and the
  // unbinding request's status.
  std::function<QCoro::Task<int>(QString app, bool exclusive, QString code)> bindWechat;
  std::function<QCoro::Task<int>(QString type)> deleteAuthorize;

  // Switching accounts.
  std::function<QCoro::Task<QList<std::shared_ptr<VNAccount>>>()> loadHistoryAccounts;
  std::function<QCoro::Task<bool>(std::shared_ptr<VNAccount> account)> removeHistoryAccount;
  std::function<QCoro::Task<>(QWidget* context, std::shared_ptr<VNAccount> account, bool clearData,
                              std::function<void()> onSuccess, std::function<void()> onSwitchFailed)>
      switchAccount;
  // The web sign-in window: `attach` true adds an account, false signs in.
  std::function<void(bool attach)> openWebLoginWindow;
  // After a switch: the personal authorisation's bind action set to automatic.
  std::function<void()> setCreditBindAuto;

  static AccountSetupServices& installed();
  // The installed members, the real owners for the rest.
  static AccountSetupServices current();
};

// The account whose values the pages show: the current account while it is signed in.
std::shared_ptr<VNAccount> signedInAccount();
