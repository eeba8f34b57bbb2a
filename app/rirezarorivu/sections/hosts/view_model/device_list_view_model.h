#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <memory>

#include <qcoro/qcorotask.h>

class HostManagerVm;
class VNHost;
class VNHostMgr;
struct AdvertisementInfo;

// What the device page shows: the host list, one host at a time, or the binding guide.
enum class DeviceListShowType { list, single, guide };

// Which form of the device page is shown, which host the single-host view shows and which hosts
// its switcher offers; two refresh notices for the single view's panels (the refresh button
// raises both, a panel that finds its notice set reloads and clears it; each setter tells the
// listeners when the value changes) and the list's ad cache. This PC, under any of its remote
// ids, is never shown here.
class DeviceListViewModel final : public QObject {
  Q_OBJECT

 public:
  // Over VNHostMgr::share(), without a host list view model.
  explicit DeviceListViewModel(QObject* parent = nullptr);
  // Registers as a weak listener of `hostMgr` and of the service link's status. `hostVm` (may be
  // none) is the host list whose selection a switch of the view reads and clears.
  DeviceListViewModel(VNHostMgr& hostMgr, HostManagerVm* hostVm, QObject* parent = nullptr);
  ~DeviceListViewModel() override;
  void dispose();

  bool deviceListRefreshNotice() const { return _deviceListRefreshNotice; }
  void setDeviceListRefreshNotice(bool value);
  bool cableListRefreshNotice() const { return _cableListRefreshNotice; }
  void setCableListRefreshNotice(bool value);
  bool isShowListAd() const { return _isShowListAd; }
  void setIsShowListAd(bool value);
  std::shared_ptr<const AdvertisementInfo> getCacheAdInfo(const QString& key) const { return _adInfoCache.value(key); }
  void setCacheAdInfo(const QString& key, std::shared_ptr<const AdvertisementInfo> info) { _adInfoCache.insert(key, std::move(info)); }

  bool forceSingleHostUpdate() const { return _forceSingleHostUpdate; }
  int switchIndex() const { return _switchIndex; }
  const QString& singleHostRemoteId() const { return _singleHostRemoteId; }
  bool isShowSwitchDevice() const { return _isShowSwitchDevice; }
  int lastHostCount() const { return _lastHostCount; }
  DeviceListShowType listShowType() const { return _listShowType; }

  // The account's hosts without this PC and without placeholder ids; a new list each call.
  QList<std::shared_ptr<VNHost>> allShowHosts() const;
  int allShowHostsQuantity() const { return static_cast<int>(allShowHosts().size()); }
  // The shown host of `singleHostRemoteId`, else an empty host.
  std::shared_ptr<VNHost> showSingleHost() const;
  // The ten newest-created shown hosts, newest first.
  QList<std::shared_ptr<VNHost>> switchHostList() const;

  void setListShowType(DeviceListShowType type, bool saveShowType = false);
  // The show-type icon and the switcher's more button; `context` none: the page is gone.
  void toggleShowType(const QObject* context, bool single);
  QCoro::Task<> updateSingleHost();
  QCoro::Task<> setSingleHostRemoteId(QString remoteId);
  // A host: show it. None: the next shown host, cycling.
  void switchSingleHost(const std::shared_ptr<VNHost>& host);
  void checkShowSwitchDevice();
  void refreshResetData();
  void initSingleDevice();

  // Listener callbacks.
  QCoro::Task<> hostMgrRemotesDidChanged();
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host);
  void callbackVNRPCStateNotify(int status, const QVariantList& message);

  // A host's `create_time`, seconds since the epoch; 0 when it does not parse.
  static qint64 creationTime(const VNHost& host);

 Q_SIGNALS:
  void changed();

 private:
  struct Listener;

  QCoro::Task<std::shared_ptr<VNHost>> _getDefaultSingleHost();
  QList<std::shared_ptr<VNHost>> newestFirst() const;

  VNHostMgr& _hostMgr;
  QPointer<HostManagerVm> _hostVm;
  std::shared_ptr<Listener> _listener;

  bool _forceSingleHostUpdate = false;
  int _switchIndex = 0;
  QString _singleHostRemoteId;
  bool _deviceListRefreshNotice = false;
  bool _cableListRefreshNotice = false;
  bool _isShowSwitchDevice = false;
  int _lastHostCount = 0;
  DeviceListShowType _listShowType = DeviceListShowType::single;
  bool _isShowListAd = false;
  QHash<QString, std::shared_ptr<const AdvertisementInfo>> _adInfoCache;
};
