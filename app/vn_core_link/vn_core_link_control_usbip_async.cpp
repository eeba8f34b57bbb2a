#include "vn_core_link_control_usbip_async.h"

#include <QtCore/QMetaObject>

#include <QCoro/QCoroSignal>

#include <array>
#include <mutex>
#include <utility>

#include "dl_open.h"
#include "native_utf8.h"
#include "native_widths.h"
#include "usbip_unmap_completer.h"

using namespace vn::core_link::widths;
using vn::c_adapter::NativeUtf8;
using vn::core_link::UsbipUnmapCompleter;

namespace {

// The core's callback carries no context, so each object gets its own entry point, bound to it
// through a slot of this table for as long as the object lives.
constexpr size_t kUsbipCallbackSlots = 32;

struct UsbipCallbackSlot {
  QObject* receiver = nullptr;
  VNCoreLinkControlUsbipAsync* owner = nullptr;
};

std::mutex usbipSlotMutex;
std::array<UsbipCallbackSlot, kUsbipCallbackSlots> usbipSlots;

template <size_t Index>
void usbipSlotCallback(int32_t requestId, int32_t result, const char* /*message*/);

template <size_t... Indexes>
constexpr std::array<VN_UsbipUnmapCallback_, sizeof...(Indexes)> usbipCallbacks(std::index_sequence<Indexes...>) {
  return {&usbipSlotCallback<Indexes>...};
}

constexpr auto kUsbipCallbackTable = usbipCallbacks(std::make_index_sequence<kUsbipCallbackSlots>{});

}  // namespace

// Lets the slot callbacks reach the private handler.
struct UsbipCallbackAccess {
  static void post(size_t index, int32_t requestId, int32_t result);
};

namespace {

template <size_t Index>
void usbipSlotCallback(int32_t requestId, int32_t result, const char* /*message*/) {
  UsbipCallbackAccess::post(Index, requestId, result);
}

}  // namespace

VNCoreLinkControlUsbipAsync::VNCoreLinkControlUsbipAsync(vn::c_adapter::DynamicLibraryPtr library)
    : _library(library != nullptr ? std::move(library) : vn::c_adapter::dylib()),
      _nativeUnmapDeviceAsync(_library, "control_usbip_unmap_device_async"),
      _receiver(std::make_unique<QObject>()) {
  _nativeUnmapDeviceAsync.resolve();
  const std::lock_guard lock(usbipSlotMutex);
  for (size_t i = 0; i < usbipSlots.size(); ++i) {
    if (usbipSlots[i].owner == nullptr) {
      usbipSlots[i] = UsbipCallbackSlot{_receiver.get(), this};
      _slot = int(i);
      _unmapCallback = kUsbipCallbackTable[i];
      return;
    }
  }
  throw std::runtime_error("VNCoreLinkControlUsbipAsync: no native callback entry left");
}

VNCoreLinkControlUsbipAsync::~VNCoreLinkControlUsbipAsync() {
  {
    const std::lock_guard lock(usbipSlotMutex);
    if (_slot >= 0) {
      usbipSlots[size_t(_slot)] = UsbipCallbackSlot{};
    }
  }
  // Deleting the receiver drops answers already posted to it.
  _receiver.reset();
  // Waiting callers would otherwise never resume, and their frames and bus id copies would leak.
  const auto pending = std::exchange(_pending, {});
  for (const auto& completer : pending) {
    completer->drop();
  }
}

void UsbipCallbackAccess::post(size_t index, int32_t requestId, int32_t result) {
  const std::lock_guard lock(usbipSlotMutex);
  const UsbipCallbackSlot slot = usbipSlots[index];
  if (slot.owner == nullptr) {
    return;
  }
  VNCoreLinkControlUsbipAsync* owner = slot.owner;
  QMetaObject::invokeMethod(
      slot.receiver, [owner, requestId, result] { owner->_handleUnmapCallback(requestId, result); },
      Qt::QueuedConnection);
}

QCoro::Task<ControlUsbipUnmapResult> VNCoreLinkControlUsbipAsync::control_usbip_unmap_device_async(
    qint64 pluginId, QString busId) {
  const qint32 requestId = _nextRequestId++;
  auto completer = std::make_shared<UsbipUnmapCompleter>();
  _pending.insert(requestId, completer);
  const auto busCopy = std::make_shared<NativeUtf8>(busId);
  const int32_t started = _nativeUnmapDeviceAsync(u32(pluginId), busCopy->get(), requestId, _unmapCallback);
  if (started != 0) {
    _pending.remove(requestId);
    throw UsbipUnmapStartError("control_usbip_unmap_device_async start failed: " + std::to_string(started));
  }
  if (!completer->isCompleted()) {
    auto signal = qCoro(completer.get(), &UsbipUnmapCompleter::completed);
    co_await signal;
  }
  if (completer->isDropped()) {
    throw std::runtime_error("control_usbip_unmap_device_async: dropped before the core answered");
  }
  const ControlUsbipUnmapResult result{completer->code()};
  co_return result;
}

void VNCoreLinkControlUsbipAsync::_handleUnmapCallback(qint32 requestId, qint32 result) {
  const auto found = _pending.find(requestId);
  if (found == _pending.end()) {
    return;
  }
  const std::shared_ptr<UsbipUnmapCompleter> completer = found.value();
  _pending.erase(found);
  completer->complete(result);
}
