/*
 * Passes USB events on to a weakly held target that may register after the first of them arrive.
 * Status and performance events start a detached coroutine that polls for the target, while a list
 * change reaches only a target that lives at that moment.
 */
#include "vn_usbip_listener_impl.h"

#include "time_source.h"

namespace {
constexpr int kUsbipWaitRounds = 20;
constexpr qint64 kUsbipWaitStepMs = 100;
}  // namespace

QCoro::Task<std::shared_ptr<ControlUsbipListener>> VNUsbipListenerImpl::waitForUsbipListener() {
  // Keeps this object alive across the waits, since _target is read again after each one.
  const std::shared_ptr<VNUsbipListenerImpl> self = shared_from_this();
  std::shared_ptr<ControlUsbipListener> target = _target.lock();
  for (int round = 0; !target && round < kUsbipWaitRounds; ++round) {
    co_await vn::toolkit::sleepFor(kUsbipWaitStepMs);
    target = _target.lock();
  }
  co_return target;
}

void VNUsbipListenerImpl::OnDeviceStatus(const QString& busid, UsbipDeviceStatus status) {
  // The lambda captures nothing: its parameters are copied into the coroutine frame, whereas the
  // caller's references may be gone after the first wait.
  [](std::shared_ptr<VNUsbipListenerImpl> self, QString id, UsbipDeviceStatus value) -> QCoro::Task<> {
    if (const auto target = co_await self->waitForUsbipListener()) target->OnDeviceStatus(id, value);
  }(shared_from_this(), busid, status);
}

void VNUsbipListenerImpl::OnDeviceListChanged() {
  if (const auto target = _target.lock()) target->OnDeviceListChanged();
}

void VNUsbipListenerImpl::OnDevicePerf(const QList<UsbipDevicePerfReport>& reports) {
  [](std::shared_ptr<VNUsbipListenerImpl> self, QList<UsbipDevicePerfReport> list) -> QCoro::Task<> {
    if (const auto target = co_await self->waitForUsbipListener()) target->OnDevicePerf(list);
  }(shared_from_this(), reports);
}
