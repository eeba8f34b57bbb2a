#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "plugin_type.h"
#include "usbip_device.h"

class ControlUsbipListener;
class IPluginMgrStateListener;

// The calls the USB window's view model makes outside the service client: the feature `usbip`
// of its host through the feature manager, the core's text decryption, the shell helper's stub
// driver, the usage analytics, and its own window. The defaults reach the real owners; tests
// replace single members.
struct RemoteUsbipVMServices {
  std::function<PluginState(const QString& remoteId)> pluginState;
  std::function<void(const std::shared_ptr<IPluginMgrStateListener>&, const QString& remoteId)> addStateListener;
  std::function<void(const std::shared_ptr<IPluginMgrStateListener>&, const QString& remoteId)> removeStateListener;
  // Hands the core's USB events of the host's control to `listener`; nothing without a control.
  std::function<void(const QString& remoteId, const std::shared_ptr<ControlUsbipListener>& listener)> setEventListener;
  // Whether a control exists; with one, the core is asked at once.
  std::function<bool(const QString& remoteId, const UsbipDevice& device, bool reconnect)> mapDevice;
  // The core's answer; none without a control (or without an answer value).
  std::function<QCoro::Task<std::optional<bool>>(QString remoteId, QString busId)> unmapDevice;
  std::function<void(const QString& remoteId, bool enabled, qint64 value)> setSpeedLimit;
  // The "auth" text of the server part of the host's access address in the feature's connect
  // answer; none without a control or when a link of that chain is missing.
  std::function<std::optional<QString>(const QString& remoteId)> speedLimitAuth;
  // The core's text decryption in controlled-side mode.
  std::function<QString(const QString& text)> decryptControlled;
  std::function<QCoro::Task<>()> checkInstallStubDriver;
  // Disconnects the host's `usbip` feature alone.
  std::function<void(const QString& remoteId)> disconnectFeature;
  std::function<void(const QString& userId)> loginUsageStats;
  std::function<qint64()> processId;

  static std::shared_ptr<RemoteUsbipVMServices> standard();
  static std::shared_ptr<RemoteUsbipVMServices> installed();
  // nullptr puts the standard services back.
  static void install(std::shared_ptr<RemoteUsbipVMServices> services);
};
