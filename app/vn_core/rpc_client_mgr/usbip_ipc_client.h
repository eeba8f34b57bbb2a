#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

#include "usbip_device.h"

// Hears the messages of the service's USB-over-IP endpoint: the message id and its posted list.
class UsbipIpcClientListener {
 public:
  virtual ~UsbipIpcClientListener() = default;
  virtual void onUsbipMsgNotify(int id, const QVariantList& message) = 0;
};

// The engine's client of the local service's USB-over-IP endpoint: a remote-desktop session starts
// and stops the helper process of a host through it, the helper's USB window reads the device
// table, writes states and owners, and hears the endpoint's messages. One object per engine; the
// default speaks through `VNUsbipRpcClientMgr` (calls do nothing, or give the stated default,
// while the link is unsupported), tests install another.
class UsbipIpcClient {
 public:
  virtual ~UsbipIpcClient() = default;

  static UsbipIpcClient& instance();
  // nullptr puts the default back.
  static void install(std::shared_ptr<UsbipIpcClient> client);

  // Creates the engine's USB client once and connects it; whether it is connected.
  virtual QCoro::Task<bool> start();
  // "start_usbip_plugin" with `request` as JSON: the process id of the started helper, 0 or less
  // when none started; -1 when the link is not supported.
  virtual QCoro::Task<int> startPlugin(QJsonObject request, QString remoteId, QString executablePath);
  // "stop_usbip_plugin"; -1 when the link is not supported.
  virtual QCoro::Task<int> stopPlugin(QString remoteId);

  // The service's device table; no device when the link is unsupported or the text is no list.
  // A malformed record throws UsbipDeviceDecodeError.
  virtual QCoro::Task<QList<UsbipDevice>> getDeviceStatus();
  virtual QCoro::Task<> updateDeviceStatus(QString busId, UsbipDeviceStatus status);
  // 0 clears the owner.
  virtual QCoro::Task<> updateDevOwnerProcessId(QString busId, qint64 processId);
  virtual QCoro::Task<> updateDevPerf(QList<UsbipDevicePerfReport> reports);
  // Asks the service to mark the device for redirection to `remoteId` (it records waitMap).
  virtual QCoro::Task<> mapDevice(QString busId, QString remoteId);

  // Listeners, held weakly; a listener is added once.
  void addListener(const std::shared_ptr<UsbipIpcClientListener>& listener);
  void removeListener(const UsbipIpcClientListener* listener);
  // Hands a service message to a copy of the listener list, so that a listener may add or remove
  // listeners meanwhile.
  void handOut(int id, const QVariantList& message);

 protected:
  // Registers the engine's message bridge with the service link once its connection is up.
  void registerServiceListeners();

 private:
  std::vector<std::weak_ptr<UsbipIpcClientListener>> _listeners;
  std::shared_ptr<void> _bridge;
};
