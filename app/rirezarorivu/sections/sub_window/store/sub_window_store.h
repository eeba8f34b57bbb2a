#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

#include "config_module.h"
#include "module_name.h"
#include "plugin_type.h"
#include "user_config_payload.h"

// An answer of the main window that is not of the query's type.
class SubWindowStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one place through which code in any engine reaches state only the main window holds: the
// account, this installation's identity, back-end addresses, configuration, the ad stores, retry
// counts, transfer records, the extended-screen request and the control hand-over. A query sends
// a window message to the main window (in the main window the same handler answers in-process)
// and turns the answer into its type, null into the query's default. Nothing is cached.
class SubWindowStore final {
 public:
  static SubWindowStore& share();

  // Account and sign-in state.
  QCoro::Task<QString> getUserId();
  QCoro::Task<QString> getAccountName();
  QCoro::Task<bool> isPersonAccount();
  QCoro::Task<bool> getAccountIsLogined();
  QCoro::Task<QString> sendRefreshToken();
  // This installation and the back end.
  QCoro::Task<QString> getClientId();
  QCoro::Task<QString> getSecret();
  QCoro::Task<QString> getLocalRemoteId();
  QCoro::Task<QString> getMacAddr();
  QCoro::Task<QString> getDeviceName();
  QCoro::Task<QString> getChannelName();
  QCoro::Task<QString> getClientApi();
  QCoro::Task<QString> getLogUploadApi();
  QCoro::Task<QMap<QString, QString>> getOverseasDomainMap();
  QCoro::Task<QString> getCurrentThemeMode();
  QCoro::Task<std::optional<bool>> isDesktopControlled();
  // Configuration.
  QCoro::Task<std::optional<UserConfigPayload>> getUserConfig(QList<ModuleName> modules);
  QCoro::Task<bool> setUserConfig(QList<ConfigModule> modules);
  // True only when the main window says the service keeps the value.
  QCoro::Task<bool> setConfigToService(QString value);
  // Advertising.
  QCoro::Task<std::optional<QCborMap>> getTransAdInfo();
  QCoro::Task<QString> getAdvertisementCache(QString adId, QString adType);
  void updateAdvertisementCache(const QString& jsonData);
  void resetAdvertisementCache(const QString& advertisementId);
  QCoro::Task<bool> deleteAdvertisementCacheWithAdId(QString adId);
  void cacheCampaignList(const QString& key, const QString& campaignsJson);
  QCoro::Task<QString> getCampaignList(QString key);
  void setAdverDeadLine(const QString& adKey);
  QCoro::Task<> handleClickAdv(QString adType, qint64 advertisementId, qint64 bannerId,
                               QString landingUrl, qint64 mediaId, qint64 positionId,
                               QString target, QString trackUrl, QString userid,
                               bool mainWindowShow);
  QCoro::Task<> openLoginPage(QString adType, qint64 advertisementId, qint64 bannerId,
                              QString landingUrl, qint64 mediaId, qint64 positionId, QString target,
                              QString trackUrl, QString userid);
  // Sessions and records.
  QCoro::Task<qint64> getRetryCount(QString fastCode);
  QCoro::Task<> incrementRetryCount(QString fastCode);
  QCoro::Task<> resetRetryCount(QString fastCode);
  QCoro::Task<> sendPluginConnect(QString sid, QString serialId, PluginType type, bool isFastCode);
  QCoro::Task<std::optional<QString>> getFileTransferredRecord(QString remoteId);
  void updateTransferredRecord(const QString& jsonMap, const QString& remoteId);
  QCoro::Task<std::optional<QString>> getExtendScreenPluginInfo();

  // Main window, once at start-up: the handlers of every message above and of the main window's
  // other queries of this family.
  void registerManagerListener();

  // Whether the main window stored a client API address from the account in this engine's life.
  bool clientApiSaved() const { return _clientApiSaved; }
  void resetForTest() { _clientApiSaved = false; }

 private:
  SubWindowStore() = default;
  friend class SubWindowStoreAnswers;

  bool _clientApiSaved = false;
};
