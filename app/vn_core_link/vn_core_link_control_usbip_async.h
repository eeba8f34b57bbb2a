#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "dynamic_library.h"
#include "native_function.h"
#include "vn_feature_records.h"

// The answer of one unmap request: the core's result code, 0 when the device was unmapped.
struct ControlUsbipUnmapResult {
  qint64 code = 0;
};

// The core refused to start an unmap request.
class UsbipUnmapStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace vn::core_link {
class UsbipUnmapCompleter;
}

// Starts unmapping USB devices and delivers the core's later answers. The core may answer from
// any of its threads; each answer is posted to the event loop of the thread that made the object,
// where all request bookkeeping happens. Request ids count from 1 per object. Each live object
// owns one of a fixed number (32) of native callback entries (construction throws when none
// is left); destroying the object drops answers still on their way and fails the requests still pending.
class VNCoreLinkControlUsbipAsync final {
 public:
  // Over dylib() when `library` is null. Resolves the core function here (SymbolLookupError).
  explicit VNCoreLinkControlUsbipAsync(vn::c_adapter::DynamicLibraryPtr library = nullptr);
  ~VNCoreLinkControlUsbipAsync();
  VNCoreLinkControlUsbipAsync(const VNCoreLinkControlUsbipAsync&) = delete;
  VNCoreLinkControlUsbipAsync& operator=(const VNCoreLinkControlUsbipAsync&) = delete;

  // Completes with the core's answer; fails with UsbipUnmapStartError ("control_usbip_unmap_
  // device_async start failed: <code>") when the core does not start the request. The bus id copy
  // lives until the result is known and is freed in every case.
  QCoro::Task<ControlUsbipUnmapResult> control_usbip_unmap_device_async(qint64 pluginId, QString busId);

  int pendingCount() const { return int(_pending.size()); }

 private:
  friend struct UsbipCallbackAccess;
  void _handleUnmapCallback(qint32 requestId, qint32 result);

  vn::c_adapter::DynamicLibraryPtr _library;
  vn::c_adapter::NativeFunction<int32_t(uint32_t, const char*, int32_t, VN_UsbipUnmapCallback_)>
      _nativeUnmapDeviceAsync;
  std::unique_ptr<QObject> _receiver;
  int _slot = -1;
  VN_UsbipUnmapCallback_ _unmapCallback = nullptr;
  QHash<qint32, std::shared_ptr<vn::core_link::UsbipUnmapCompleter>> _pending;
  qint32 _nextRequestId = 1;
};
