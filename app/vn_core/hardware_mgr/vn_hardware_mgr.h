#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "plug_status_info.h"
#include "remoteid_with_wakeup_device.h"
#include "wakeup_device_item.h"

// What the hardware manager tells about its devices. Both slots do nothing unless overridden.
// Listeners are held weakly and called newest first.
class IHardwareMgrListener {
 public:
  virtual ~IHardwareMgrListener() = default;
  // A load succeeded: the list and the remote-id map were replaced.
  virtual void hardwareMgrHardwaresDidChanged() {}
  // One record was changed in place.
  virtual void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>& item) {
    (void)item;
  }
};

// The engine-wide owner of the account's smart hardware: the device list of the last successful
// load and which device and outlet each host is bound to. It loads only when asked and polls
// nothing; the device operations change its records in place and announce it here.
class VNHardwareMgr final : public _IHardwareDataSource {
 public:
  VNHardwareMgr();
  ~VNHardwareMgr() override;
  VNHardwareMgr(const VNHardwareMgr&) = delete;
  VNHardwareMgr& operator=(const VNHardwareMgr&) = delete;

  static VNHardwareMgr& share();

  // Listener registry.
  void addWeakListener(const std::shared_ptr<IHardwareMgrListener>& listener);
  void removeListener(const std::shared_ptr<IHardwareMgrListener>& listener);
  void _notifyListenersHardwaresChanged();
  void _notifyListenersHardwareDetailChanged(const std::shared_ptr<WakeupDeviceItem>& item) override;

  // Reloads the list. True once an answer came (also one without a usable map: the list is then
  // kept and the listeners are still told); false on an HTTP failure, when nobody is told.
  QCoro::Task<bool> loadWakeupDevices();

  // Asks the back end to power on the host `remoteId` (`key`: its license key); "wakeuppwd" is
  // sent only when a password is given. True once an answer came; false when the call failed.
  QCoro::Task<bool> remoteWakeupHost(QString key, QString remoteId,
                                     std::optional<QString> wakeupPwd = std::nullopt);

  // The power-on socket's outlets by the signed request; `time` is the Unix time in seconds as
  // text. A map answer replaces `plugStatusInfo`. True once an answer came.
  QCoro::Task<bool> getSPStatus(QString sn, QString time);
  // Switches outlet `index` on or off. True exactly when the device answered "result" 0;
  // `plugStatusResult` holds the device's result, -1 for an answer without one.
  QCoro::Task<bool> setSPStatus(qint64 index, QString sn, bool status, QString time);

  // The binding of one host, when the last load knows it.
  std::optional<WakeupDeviceOfRemoteid> bindingOf(const QString& remoteId) const;

  std::optional<QList<std::shared_ptr<WakeupDeviceItem>>> wakeupDevices;
  std::optional<RemoteidBindingMap> remoteIdDevices;
  std::optional<_PlugStatusInfo> plugStatusInfo;
  qint64 plugStatusResult = 0;

 private:
  std::vector<std::weak_ptr<IHardwareMgrListener>> _listeners;
  // What the records hold weakly; it expires with the manager.
  std::shared_ptr<_IHardwareDataSource> _selfReference;
};
