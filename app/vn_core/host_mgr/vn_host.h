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
class WakeupDeviceItem;

class VNHost final : public std::enable_shared_from_this<VNHost> {
 public:
  // Status-code bits.
  static constexpr qint64 kSupportFcReqBit = 0x200;
  static constexpr qint64 kQflEnabledBit = 0x80000;
  static constexpr qint64 kQflWorkingBit = 0x200000;
  static constexpr qint64 kFncEnabledBit = 0x100000;
  static constexpr qint64 kFncWorkingBit = 0x400000;

  static std::shared_ptr<VNHost> fromRemotesJson(const QCborValue& map);
  static std::shared_ptr<VNHost> fromRecentFastCodeJson(const QString& fastcode,
                                                        const QCborValue& map);
  static std::shared_ptr<VNHost> fromFastCodeRecodeJson(const QString& fastcode,
                                                        const QCborValue& map);
  // Rebuilds a host from its map form; `fastcode` (when given) makes it a partner-ID host first.
  static std::shared_ptr<VNHost> toClassOfMap(const std::optional<QString>& fastcode,
                                              const QCborValue& map);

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
  bool extendScreenFlow = false;
  bool extendScreenNow = false;
  std::optional<QCborArray> quickApps;  // quick-app objects in their map form
  bool isProjecting = false;
  QString projectionName;
};
