#pragma once

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

#include "host_connect_records.h"
#include "host_data_source.h"
#include "host_state_info.h"
#include "system_type.h"
#include "vn_host_quick_app.h"

// One computer or device the signed-in account can reach. The cache owns hosts; screens, session
// objects and connect code share the same objects on the engine's UI thread. Another engine gets
// a host only in its map form (toJsonMap, rebuilt with toClassOfMap).
class QLocale;
class VNHostGroup;
class WakeupDeviceItem;

class VNHost final : public std::enable_shared_from_this<VNHost> {
 public:
  // Status-code bits.
  static constexpr qint64 kSupportFcReqBit = 0x200;
  static constexpr qint64 kQflEnabledBit = 0x80000;
  static constexpr qint64 kQflWorkingBit = 0x200000;
  static constexpr qint64 kFncEnabledBit = 0x100000;
  static constexpr qint64 kFncWorkingBit = 0x400000;
  static constexpr qint64 kExtendScreenBit = 0x4000;
  static constexpr qint64 kExitSpecifyRemoteBit = 0x40000;

  static std::shared_ptr<VNHost> fromRemotesJson(const QCborValue& map);
  static std::shared_ptr<VNHost> fromRecentFastCodeJson(const QString& fastcode,
                                                        const QCborValue& map);
  static std::shared_ptr<VNHost> fromFastCodeRecodeJson(const QString& fastcode,
                                                        const QCborValue& map);
  // Rebuilds a host from its map form; `fastcode` (when given) makes it a partner-ID host first.
  static std::shared_ptr<VNHost> toClassOfMap(const std::optional<QString>& fastcode,
                                              const QCborValue& map);
  // A placeholder for a bare partner ID: defaults, status code 0, a partner-ID state holding only
  // `fastcode`.
  static std::shared_ptr<VNHost> fake(const QString& fastcode);

  // Does nothing unless `map` is an object; a missing key keeps the field, except the
  // silent-operation flag, which a missing key clears.
  void _updateFromRemotesJson(const QCborValue& map, bool keepDisplayStateIfEmpty = false);
  QCborMap toJsonMap() const;

  // Sets or clears the partner products' plug-in bits; tells the cache's host listeners when the
  // status code changed.
  void updatePexaPluginEnabled(std::optional<bool> fncEnabled, std::optional<bool> fncWorking,
                               std::optional<bool> qflEnabled, std::optional<bool> qflWorking);

  // ExtensionStdApiInfoOnVNHost and ExtensionClientOnVNHost (extension_std_api_info_on_vn_host.cpp)
  QString remoteId() const;
  QString fastcode() const;
  QString originFastcode() const;
  QString name() const;
  QString description() const;
  QString os() const;
  QString osName() const;
  bool isOnline() const;
  std::optional<QDateTime> loginTime() const;
  QString platformInfo() const;
  SystemType expressPlatform() const;
  bool isHarmonyOs() const;
  OhosDeviceType ohosDeviceType() const;
  bool isOhosMobile() const;
  bool desktop() const;
  std::optional<QSize> screenSize() const;
  QString addr() const;
  QString ip() const;
  QString mac() const;
  QString serverip() const;
  QString originServerip() const;
  HostRequestType requestType() const;
  bool overseas() const;
  bool isShare() const;
  static QString localOwnerId();
  static std::optional<QString> localRemoteId();
  std::optional<QString> localFastcode() const;
  bool isSelfClient() const;
  bool isSupportFCReq() const;
  QStringList tagIds() const;
  bool supportAuxchannel() const;
  // Appends a group's tag id to the info map's "tag_ids" text unless it is there; nothing without
  // an info map or for "".
  void addTagId(const QString& tagId);
  // ExtensionGroupOnVNHost: the groups of the cache holding the host; none when no cache holds it.
  std::optional<QList<std::shared_ptr<VNHostGroup>>> belongGroup();

  // Capability getters (host_capability_getters.cpp): pure reads, never null. A present online
  // state decides the feature switches; the partner-ID state only stands in when there is none.
  bool portforward() const;
  bool ssh() const;
  bool cmd() const;
  bool file() const;
  bool camera() const;
  bool isSupportExtendScreen() const;
  bool isSupportExitSpecifyRemote() const;
  bool isQflPluginEnabled() const;
  bool isQflPluginWorking() const;
  bool isFncPluginEnabled() const;
  bool isFncPluginWorking() const;
  bool isSupportFncPlugin() const;
  bool isSupportQflPlugin() const;
  QString version() const;
  // The fields `pcName` and `clientId` hold the server's values; these add the fallbacks.
  QString pcNameText() const;
  QString clientIdText() const;
  QString contactemail() const;
  bool isWindowsPersonalClient() const;
  QString memory() const;
  QString baseBoard() const;
  QString cpu() const;
  QString networkAdapter() const;
  QString videoController() const;
  QString diskDrive() const;
  bool isHostPC() const;
  QString backgroundImageUrl() const;
  bool remoteWakeupNeedPwd() const;
  bool isDragdrop() const;
  bool isClip() const;
  bool isKeyMouse() const;
  // The last remote-address answer; none when it, its network info or the entry is missing.
  std::optional<QString> serverLevel() const;
  std::optional<QString> getNetP2pServer(const QLocale& locale) const;
  std::optional<QString> getControlLsp(const QLocale& locale) const;
  std::optional<QString> getRemoteLsp(const QLocale& locale) const;
  std::optional<QString> controlIp() const;
  std::optional<QString> remoteIp() const;
  // The smart device bound to this host; none when the hardware manager holds none.
  std::shared_ptr<WakeupDeviceItem> hardwareInfo() const;

  // ExtensionDetailOnVNHost (extension_detail_on_vn_host.cpp): a detail answer merged into the
  // host; answers of the wrong shape change nothing.
  void _updateDetailsFromJson(const QCborValue& data);
  void _updateFromHostInfoJson(const QCborValue& map);
  // Entries {"id", "name", "version"} by id; none for an empty list.
  static std::optional<QCborMap> getItemMap(const QCborValue& list);

  // ExtensionQuickAppsOnVNHost (extension_quick_apps_on_vn_host.cpp)
  void _updateHostQuickApps(const QCborValue& list);
  QList<VNHostQuickApp> quickAppList() const;

  // Fields, in the order of the back end's host object.
  std::optional<QString> _localFastcode;
  std::optional<QString> _remoteId;
  std::optional<QString> _mac;
  std::optional<QString> ownerId;
  std::optional<QString> createTime;
  std::optional<qint64> statusCode;
  std::optional<bool> isShareFlag;
  std::optional<bool> isMobGranted;
  std::optional<QString> client;
  std::optional<qint64> limitControl;
  std::optional<QString> licenseKey;
  std::optional<QString> localAesKey;
  std::optional<QCborMap> info;
  std::optional<QString> clientId;
  std::optional<QString> pcName;
  std::optional<HostStateInfo> state;
  std::optional<HostStateInfo> fcStateInfo;  // present only on hosts known by partner ID
  std::optional<FastCodeRecord> fcRecord;
  std::optional<QCborMap> wakeupRemoteStatus;
  bool isConnected = false;
  // Someone controls this host now, as pushed by the back end; cleared while the push channel is down.
  bool isBeingControlled = false;
  bool isSilentOperation = false;
  std::optional<QCborMap> plugins;
  std::optional<QCborMap> envs;
  std::optional<QCborMap> extend;
  std::optional<QDateTime> lastActiveTime;
  std::optional<RemoteAddrInfo> remoteAddrInfo;
  std::optional<ExpressInfo> expressInfo;
  std::optional<CreditExpressInfo> creditExpressInfo;
  std::optional<CgiLoginInfo> cgiLoginInfo;
  std::optional<QStringList> groupTagIds;
  std::weak_ptr<_IHostDataSource> hostDataSource;
  QVariantMap runtimeExtras;  // other features' run-time values; never saved
  bool extendScreenStarting = false;
  bool extendScreenNow = false;
  std::optional<QCborArray> quickApps;  // quick-app objects in their map form
  bool isProjecting = false;
  QString projectionName;
};
