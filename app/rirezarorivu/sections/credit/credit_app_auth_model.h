#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "credit_app_auth_timers.h"
#include "credit_auth_tracking.h"
#include "credit_enums.h"
#include "credit_qr_overlay_controller.h"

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

  void setServices(CreditAppAuthServices services) { _services = std::move(services); }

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

  // CreditAppAuthUtilsMixin (model/credit_app_auth_utils_mixin.cpp).
  bool isControlledDesktop() const;
  // Whether a property 5 text lists a desktop session; throws std::invalid_argument for text
  // that is not JSON.
  static bool _listsDesktopSession(const std::optional<QString>& sessions);

 private:
  CreditAppAuthModel();

  std::shared_ptr<VNAccount> _currentAccount() const;
  QString _clientId() const;

  CreditAppAuthTimerManager _timers;
  CreditQrOverlayController _overlay;
  CreditAuthTracking _tracking;
  CreditAppAuthServices _services;

  Q_DISABLE_COPY_MOVE(CreditAppAuthModel)
};
