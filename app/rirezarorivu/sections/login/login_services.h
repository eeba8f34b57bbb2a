#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

class QWidget;
class VNAccount;

// This PC as the local service reports it signed in: the account and this device's remote id.
struct ServiceLoginInfo {
  QString account;
  QString remoteId;
};

// What the sign-in flows reach in other areas. Each hook has a default: the landed helper where
// one exists, else a step that logs the call and answers the signed-out value. Tests and the
// areas that land later replace single hooks. UI thread only.
struct LoginServices {
  // Address of the web sign-in page.
  std::function<QString(const QWidget* context)> themeValue;
  std::function<QString()> localeName;
  std::function<QCoro::Task<QString>(QString url, QString theme)> commonUrl;
  std::function<QCoro::Task<QString>()> clientId;
  std::function<QCoro::Task<QString>()> deviceName;
  std::function<QCoro::Task<QString>()> macAddr;
  std::function<QCoro::Task<QString>()> channelName;
  std::function<QCoro::Task<QString>()> refreshedToken;

  // Window messages.
  std::function<QCoro::Task<QCborValue>(QString method, QCborMap payload)> sendToMain;
  std::function<QCoro::Task<QCborValue>(QString method, QString windowId, QCborMap payload)> sendToSub;
  std::function<QCoro::Task<QString>(QString rootType)> windowId;
  // Key codes of the main window's sub-window registry with each entry's window id.
  std::function<QCoro::Task<QList<QPair<QString, QString>>>()> mainWindows;

  // After a successful sign-in.
  std::function<void(std::shared_ptr<VNAccount> account)> loadFastCodeGroup;
  std::function<void()> creditAfterLogin;
  std::function<void()> setCreditBindAuto;
  std::function<void()> sdkSendLoginWhenLoggedIn;
  std::function<void(bool)> adNotification;
  std::function<void()> resetAccountStore;
  std::function<QCoro::Task<std::variant<int, bool>>()> bindClient;
  std::function<void(std::variant<int, bool> result)> showAddHostFailed;
  std::function<QCoro::Task<QString>(QString section, QString key, QString defaultValue)> serviceConfig;
  std::function<void()> reportClientApi;
  std::function<bool()> rpcConnected;
  std::function<QCoro::Task<std::optional<ServiceLoginInfo>>()> serviceLoginInfo;
  std::function<void(bool)> setBindDeviceStatus;
  std::function<QCoro::Task<>()> curuserHavePwd;
  // Resolves to whether the user confirmed.
  std::function<QCoro::Task<bool>()> showUnattendedLimitDialog;
  std::function<void()> navigateToDeviceList;
  std::function<QCoro::Task<bool>()> isNetworkAvailable;
  std::function<void()> showUnattendedNetworkDialog;
  std::function<void(QString text)> showToast;

  // Sign-out teardown, in this order.
  std::function<void()> disconnectPlugins;
  std::function<void()> closeFlashTransferWindow;
  std::function<void()> closeAiConversationWindow;
  std::function<void()> closeProjectionWindow;
  std::function<void()> sdkSendLogout;

  // App preferences and audit.
  std::function<QCoro::Task<QVariant>(QString key)> readPreference;
  std::function<QCoro::Task<>(QString key, QVariant value)> writePreference;
  std::function<void()> logTokenRefreshLogout;

  // Automatic sign-in.
  std::function<QCoro::Task<bool>()> globalAutoLogin;
  std::function<QCoro::Task<std::optional<QString>>()> finalLoginAccName;
  std::function<QCoro::Task<std::shared_ptr<VNAccount>>(QString name)> loadLocalAccount;
  std::function<QString()> allAccountsDir;
  std::function<bool()> isInternational;
  std::function<void()> loadRightAd;
  std::function<void()> startLoginTimer;
  std::function<void()> uploadLoginSuccess;
  std::function<void(QString desc)> uploadLoginFail;
  // Runs the callback after the next frame has been drawn.
  std::function<void(std::function<void()>)> afterNextFrame;
  // Polls the service link each second until it is online, then runs the callback once.
  std::function<void(std::function<void()>)> whenRpcOnline;
  std::function<void(QWidget* context)> checkAppUpgrade;
  std::function<void(bool autoLogin, QString name)> setAuthLogin;
  std::function<QWidget*()> appContext;

  static LoginServices& get();
  // Back to the defaults (tests).
  static void reset();
};
