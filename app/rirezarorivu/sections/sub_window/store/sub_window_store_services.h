#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "plugin_type.h"

// What the main window's answers to sub-window queries use of the subsystems that are not in
// place here: the account manager, the ad stores, the fast-code retry counts, the connection
// registry of the control channel, the transferred-files records, the extended-screen request,
// the controlled-side authorisation state and the control hand-over. One object per engine; each
// default answers as a main window where nobody is signed in and those stores hold nothing, and
// the program installs the real ones as their owners land.
class SubWindowStoreServices {
 public:
  struct BindLoginMethods {
    QString bindEmail;
    QString bindMobile;
    bool isAuthorizeWechat = false;
    bool isInitPw = true;
  };
  struct AdClick {
    qint64 mediaId = 0;
    qint64 positionId = 0;
    qint64 bannerId = 0;
    qint64 advertisementId = 0;
    QString userId;
    QString landingUrl;
    QString target;
    QString trackUrl;
    QString adType;
  };

  virtual ~SubWindowStoreServices() = default;

  static SubWindowStoreServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<SubWindowStoreServices> services);

  // The signed-in account; each none while signed out.
  virtual std::optional<QString> userId() { return std::nullopt; }
  virtual std::optional<QString> accountName() { return std::nullopt; }
  // Its service product group is "personal"; none while signed out.
  virtual std::optional<bool> isPersonal() { return std::nullopt; }
  virtual bool isLoginSuccess() { return false; }
  // The new access token; "" when the refresh failed or nobody is signed in.
  virtual QCoro::Task<QString> refreshToken();
  virtual std::optional<BindLoginMethods> bindLoginMethods() { return std::nullopt; }
  virtual std::optional<QString> clientApi() { return std::nullopt; }
  // This installation, as the account manager loaded it; "" when unknown.
  virtual QString clientId() { return {}; }
  virtual QString clientSecret() { return {}; }
  // The local remote-id map's entry for an account name, else the service's sign-in record's.
  virtual std::optional<QString> localRemoteIdMapEntry(const QString& accountName) {
    Q_UNUSED(accountName)
    return std::nullopt;
  }
  virtual std::optional<QString> serviceLoginRemoteId() { return std::nullopt; }

  // Ads: the position's ad as its information map, the counter records (JSON texts), the
  // campaign lists (none when the store cannot be opened), clicks and the sign-in detour.
  virtual QCoro::Task<std::optional<QCborMap>> getTransAdInfo(QString advertisementId, bool cache,
                                                               bool isTextAd);
  virtual void insertAdvertisementCache(const QString& recordJson) { Q_UNUSED(recordJson) }
  virtual QString getAdvertisementCache(const QString& adId, const QString& adType) {
    Q_UNUSED(adId) Q_UNUSED(adType)
    return {};
  }
  virtual void resetAdvertisementCache(const QString& key) { Q_UNUSED(key) }
  virtual void deleteAdvertisementCache(const QString& type) { Q_UNUSED(type) }
  // False when the counter box is not open.
  virtual bool deleteAdvertisementCacheWithAdId(const QString& adId) {
    Q_UNUSED(adId)
    return false;
  }
  // Stores a list that parsed to at least one campaign.
  virtual void cacheCampaignList(const QString& key, const QString& campaignsJson) {
    Q_UNUSED(key) Q_UNUSED(campaignsJson)
  }
  virtual std::optional<QJsonArray> campaignList(const QString& key) {
    Q_UNUSED(key)
    return QJsonArray();
  }
  virtual QCoro::Task<> setReShowTime(QString adKey);
  virtual void handleClickAdv(const AdClick& click, bool mainWindowShow) {
    Q_UNUSED(click) Q_UNUSED(mainWindowShow)
  }
  virtual void openLoginPage(const AdClick& click) { Q_UNUSED(click) }

  // Partner-ID attempts: left, one more failed, back to 5.
  virtual qint64 getRetryCount(const QString& fastCode);
  virtual void incrementRetryCount(const QString& fastCode);
  virtual void resetRetryCount(const QString& fastCode);
  // Reports an opened feature connection on the control channel.
  virtual void sendConnectPluginImpl(PluginType type, const QString& serialId, bool isFastCode,
                                     const QString& sid) {
    Q_UNUSED(type) Q_UNUSED(serialId) Q_UNUSED(isFastCode) Q_UNUSED(sid)
  }

  // Transferred-files records by remote id (opaque texts) of the current account; the main
  // window installs the records store.
  virtual QCoro::Task<> updateTransferredRecord(QString recordJson, QString remoteId);
  virtual QCoro::Task<std::optional<QString>> transferredRecord(QString remoteId);
  virtual QCoro::Task<> cleanAllTransferredRecords();

  virtual std::optional<QString> extendScreenInfo() { return std::nullopt; }
  // Whether the service lists an incoming desktop or rdp session; none when unknown.
  virtual std::optional<bool> isControlledDesktop() { return std::nullopt; }

  // The control hand-over, run in the main window.
  virtual void runFastcodeDesktopConnectOnMain(const QString& changeControlPwd,
                                               const QString& fastCode, bool isChangeControlConnect,
                                               std::optional<int> permissionSetting,
                                               const QString& visitCode) {
    Q_UNUSED(changeControlPwd) Q_UNUSED(fastCode) Q_UNUSED(isChangeControlConnect)
    Q_UNUSED(permissionSetting) Q_UNUSED(visitCode)
  }
  // Takes and clears the pending hand-over permission setting (an integer bit set) of the
  // invitation from partner ID `fastCode`.
  virtual std::optional<int> takeChangeControlPermission(const QString& fastCode) {
    Q_UNUSED(fastCode)
    return std::nullopt;
  }
  virtual void runCancelChangeControlOnMain(const QString& remoteId) { Q_UNUSED(remoteId) }
  // A new change-of-controller code from the service; "" when it refuses.
  virtual QString refreshChangeControlCode(const QString& fastcode);

  // The keyboard-shortcut store's own handlers, registered before this store's.
  virtual void registerCustomKeyboardStore() {}

 protected:
  SubWindowStoreServices() = default;
  friend std::shared_ptr<SubWindowStoreServices> makeDefaultSubWindowStoreServices();
};
