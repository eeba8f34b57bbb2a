#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "credit_app_auth_timers.h"
#include "credit_auth_tracking.h"
#include "credit_enums.h"
#include "credit_qr_overlay_controller.h"

class QWidget;
class VNAccount;
struct CreditAuthActionApiInfo;

// What the model asks of other subsystems; an empty member means the real owner (the account
// manager, the saved accounts, the local service link).
struct CreditAppAuthServices {
  std::function<std::shared_ptr<VNAccount>()> currentAccount;
  std::function<QCoro::Task<std::shared_ptr<VNAccount>>(QString name)> savedAccount;
  // The local service's property 5 (the sessions controlling this PC); none when the link is down.
  std::function<std::optional<QString>()> controlledSessions;
  std::function<QString()> clientId;
  // Has the account manager fetch this PC's client id when it has none yet.
  std::function<QCoro::Task<QString>()> loadClientId;
  // The local service's QR-code parameters ("" when the link is down); throws when the call fails.
  std::function<QString()> creditQrcode;
  // Reads "uninstallCreditInfo" and stores "1" when it is empty, as one step of the main
  // window's preference store; answers the value read.
  std::function<QCoro::Task<QVariant>()> takeUninstallFlag;
  // The path of a picture the local service writes; "" when it cannot be known.
  std::function<QString(QString fileName)> qrCodeImagePath;
  // Brings the main window forward with the focus; throws when that fails.
  std::function<QCoro::Task<>()> showMainWindow;
  // The device tab with its controller-grant page in the given mode.
  std::function<void(int grantMode)> showControllerGrantPage;

  // The dialog concern (model/credit_app_auth_ui_mixin.cpp, library sections_credit_ui).
  // The main window's preference store.
  std::function<QCoro::Task<QVariant>(QString key, QVariant fallback)> readPreference;
  std::function<QCoro::Task<>(QString key, QVariant value)> writePreference;
  // The account the local service reports as signed in ("" when none).
  std::function<QString()> serviceAccount;
  // Tells the local service whether to keep the authorisation QR picture fresh.
  std::function<void(bool refresh)> notifyRefreshCreditQrcode;
  // Unbinds this PC from the account without asking; false when the back end refused.
  std::function<QCoro::Task<bool>()> unbindLocalHost;
  // Opens the first-authorisation dialog (built by `build` under the route's context) and waits
  // for it to end; empty: a router dialog on the application's root.
  std::function<QCoro::Task<QVariant>(std::function<QWidget*(QWidget* parent)> build)> showFirstAuthDialog;
  // Registers the dialog as the manager's pending dialog; empty: the authorisation manager.
  std::function<void(std::function<void()> open, PersonalCreditBindAction action)> addBindCallBack;
  // The short message the dialog concern shows ("Unbind Failed", "Failed to save").
  std::function<void(QString text)> toast;
};

// The engine's remote-access authorisation model: the countdowns of pending requests, the link to
// an open first-authorisation dialog, the keys kept per host in the signed-in account's local data
// (model/credit_app_auth_api_mixin.cpp, with the remote operations), and the utilities
// (model/credit_app_auth_utils_mixin.cpp).
class CreditAppAuthModel final {
 public:
  static CreditAppAuthModel& _instance();

  void setRemainSeconds(PersonalCreditControlStatus status, const QString& key, int seconds) {
    _timers.setRemainSeconds(status, key, seconds);
  }
  std::optional<PersonalCredRemindTimer> getRemainSeconds(const QString& key) const {
    return _timers.getRemainSeconds(key);
  }
  void removeRemainSeconds(const QString& key) { _timers.removeRemainSeconds(key); }
  void clearRemainSeconds(const QString& key) { _timers.clearRemainSeconds(key); }

  bool refusing = false;
  bool dialogShowing = false;
  std::optional<bool> authorisedByScan;
  PersonalCreditBindAction bindAction = PersonalCreditBindAction::personalCreditBindServer;
  std::function<void()> hideListCallback;
  CreditQrOverlayController& overlayController() { return _overlay; }
  CreditAuthTracking& tracking() { return _tracking; }

  void setServices(CreditAppAuthServices services) {
    _services = std::move(services);
    _creditQrCodeImagePath.clear();
  }

  // CreditAppAuthApiMixin: the kept keys of the current account (model/credit_app_auth_api_mixin.cpp).
  QMap<QString, QString> getCreditAllPublicKey() const;
  QString getCreditPublicKey(const QString& remoteId) const;
  // An empty key removes its host; the merged map is saved with the account.
  QCoro::Task<> saveCreditPublicKey(QMap<QString, QString> keys);
  QCoro::Task<> saveCreditSignature(QString signature);
  std::optional<QString> getCreditSignature() const;
  // An empty name is the current account.
  QCoro::Task<> deleteCreditLocalKeys(QString account = {});
  // Decodes a kept key map; damaged text and JSON other than an object give an empty map.
  static QMap<QString, QString> _jsonDecodeStrToMap(const QString& text);

  // CreditAppAuthApiMixin: remote operations.
  QCoro::Task<CreditAuthActionApiInfo> creditAuthAction(QString clientId, int creditType, QString creditAuthId,
                                                        QMap<QString, QString> remoteKeys, qint64 remoteId);
  QCoro::Task<bool> deleteCreditApplying(qint64 remoteId, QString sid);
  QCoro::Task<bool> deleteCreditCurrentDevice(bool all);
  QCoro::Task<bool> deleteCreditInfo(QString account, bool all);
  QCoro::Task<bool> hasCreditAppDevice();
  QCoro::Task<bool> getCreditAppDevice();
  // Asks the account's authorised phones to switch password-free access on.
  QCoro::Task<> sendCreditAuthRequest();
  // The first sign-in after installation withdraws every authorisation this client held.
  QCoro::Task<> judgeIsNeedDeleteCreditInfo();

  // CreditAppAuthUiMixin (model/credit_app_auth_ui_mixin.cpp, library sections_credit_ui): the
  // first-authorisation dialog, opened at most once per account through the manager's pending
  // slot, and its actions.
  // True when the dialog was registered as the pending dialog.
  QCoro::Task<bool> showFirstCreditAppAuthDialog();
  void notifyServiceRefreshQrCode(bool refresh);
  // The local service's notice that the authorisation method changed (message 1257).
  void creditOpenMethod(int open, int isRefresh);
  void notifyFirstCreditAppAuthorized();
  QCoro::Task<> syncCreditFirstShowAccount();
  // The dialog's actions.
  void _clickCreditAuthButton(bool refuse, QWidget* context);
  QCoro::Task<bool> _refuseControlAndUnbind(QWidget* context, bool closeDialog = true);
  QCoro::Task<bool> _completeUnbind(QWidget* context, bool identifierKept);
  QCoro::Task<> _showQrCodeBindDialog(PersonalCreditBindAction action);

  // CreditAppAuthUtilsMixin (model/credit_app_auth_utils_mixin.cpp).
  bool isControlledDesktop() const;
  // Whether a property 5 text lists a desktop session; throws std::invalid_argument for text
  // that is not JSON.
  static bool _listsDesktopSession(const std::optional<QString>& sessions);
  // The picture of the QR code the local service refreshes; cached once known.
  QString getCreditQrCodeImagePath();
  // The main window forward on the device tab, with the page on which the owner names the
  // controllers that may start password-free remote control.
  QCoro::Task<> openCreditControlAuthPage();
  // The mode of the controller-grant page in which designated controllers may start
  // password-free remote control.
  static constexpr int kControllerGrantMode = 1;

 private:
  CreditAppAuthModel();

  std::shared_ptr<VNAccount> _currentAccount() const;
  QString _clientId() const;
  std::optional<QString> _fetchCreditQrCodeParams() const;
  void _handleSendApplyResult(int code);

  CreditAppAuthTimerManager _timers;
  CreditQrOverlayController _overlay;
  CreditAuthTracking _tracking;
  CreditAppAuthServices _services;
  QString _creditQrCodeImagePath;

  QCoro::Task<QVariant> _readPreference(QString key, QVariant fallback);
  QCoro::Task<> _writePreference(QString key, QVariant value);
  QCoro::Task<bool> _unbindLocalHostForRefuse();
  void _toast(const QString& text);

  Q_DISABLE_COPY_MOVE(CreditAppAuthModel)
};
