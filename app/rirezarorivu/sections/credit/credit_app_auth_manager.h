#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "credit_enums.h"
#include "credit_long_connect_info.h"
#include "personal_credit_control_status.h"


// What the manager asks of other subsystems; an empty member is the real owner (the sub-window
// creator and registry, the window messages, the session windows, the account manager).
struct CreditAppAuthManagerServices {
  std::function<QCoro::Task<>(QString keyCode, QCborMap arguments)> createCreditApplyWindow;
  std::function<QCoro::Task<>(QString windowId, QCborMap data)> sendCreditApplyMessage;
  std::function<QCoro::Task<>()> sendCreditFirstAppToPlugin;
  std::function<bool()> isMainAccountMatched;
  // The account clearing's steps: host-store files and records, the connection history, the
  // unlock and seamless data that later subsystems own, and the back-end record with the keys.
  std::function<void(QString account)> deleteHostStore;
  std::function<QCoro::Task<>(QString account)> clearHistoryRecord;
  std::function<void(QString account)> deleteAutoUnlockCredentials;
  std::function<QCoro::Task<bool>(QString account)> deleteCreditInfo;
  // The account's seamless desktop shortcuts and their saved data removed for good.
  std::function<QCoro::Task<>(QString account)> clearSeamlessShortcut;
};

// The engine's coordinator of remote-access authorisation: the pending first-authorisation
// dialog, the reactions to pushed events (credit_app_auth_manager_events.cpp) and the mapping of
// a connect attempt's error code to the authorisation status its screens show.
class CreditAppAuthManager final {
 public:
  static CreditAppAuthManager& _instance();

  static PersonalCreditControlStatus getCreditConnectErrorStatus(qint64 code);

  bool isInstallGuideRun = false;
  void setServices(CreditAppAuthManagerServices services) { _services = std::move(services); }

  // The pending dialog: one at a time, a newer one replaces it.
  void addBindCallBack(std::function<void(QPoint)> callback, std::optional<QPoint> context,
                       std::optional<PersonalCreditBindAction> bindAction = std::nullopt);
  void clearPendingBindCallback(bool preservePersonalCreditSetting = false);
  void showCreditWaitPage(bool isGuide = false);
  bool isMainAccountMatched() const;
  bool hasPendingBindCallback() const { return static_cast<bool>(_pendingCallback); }

  // Pushed events (credit_app_auth_manager_events.cpp).
  void handleApply(const std::optional<CreditLongConnectInfo>& info);
  void handleProhibit(const std::optional<CreditLongConnectInfo>& info);
  void handleClose(const std::optional<CreditLongConnectInfo>& info);
  void handleOtherRemote(const std::optional<CreditLongConnectInfo>& info);
  void handleQrcodeScanSuccess(const std::optional<CreditSettingDispatchInfo>& info);
  void handleFirstDevice(const std::optional<CreditLongConnectInfo>& info);
  QCoro::Task<> showCreditApplyWindow(PersonalCreditApplyType type);
  QCoro::Task<> notifyCreditApplyWindow();
  // Deletes everything kept for the account's remote control; failures are logged.
  QCoro::Task<> clearAccountControlInfo(QString account);
  // The request window's data as sent to an open window, from the last request.
  QCborMap _creditApplyWindowData() const;
  const std::optional<CreditLongConnectInfo>& lastRequest() const { return _lastRequest; }

 private:
  CreditAppAuthManager() = default;
  bool _canShowBindDialog() const;
  void _showBindDialog();

  std::function<void(QPoint)> _pendingCallback;
  std::optional<QPoint> _pendingContext;
  std::optional<PersonalCreditBindAction> _pendingBindAction;
  std::optional<CreditLongConnectInfo> _lastRequest;
  CreditAppAuthManagerServices _services;

  Q_DISABLE_COPY_MOVE(CreditAppAuthManager)
};
