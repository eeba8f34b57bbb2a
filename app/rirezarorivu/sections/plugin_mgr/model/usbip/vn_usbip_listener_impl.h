#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

#include "control_usbip_listener.h"

// The USB plug-in's event listener. Device status and performance reports may come before the
// USB window's view model registers itself, so each waits for it up to 20 times 100 ms; held
// weakly, dropped when none lives by then.
class VNUsbipListenerImpl final : public ControlUsbipListener,
                                  public std::enable_shared_from_this<VNUsbipListenerImpl> {
 public:
  void setTarget(const std::shared_ptr<ControlUsbipListener>& target) { _target = target; }

  QCoro::Task<std::shared_ptr<ControlUsbipListener>> waitForUsbipListener();

  void OnDeviceStatus(const QString& busid, UsbipDeviceStatus status) override;
  void OnDeviceListChanged() override;
  void OnDevicePerf(const QList<UsbipDevicePerfReport>& reports) override;

 private:
  std::weak_ptr<ControlUsbipListener> _target;
};
