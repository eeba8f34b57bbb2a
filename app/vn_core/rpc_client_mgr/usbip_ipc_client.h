#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

// What a remote-desktop session asks of the local service for USB over IP: start the service's
// USB client, start the USB-over-IP plug-in for a host (its helper process id is the answer) and
// stop it again. One object per engine; the default speaks through `VNUsbipRpcClientMgr`, tests
// install another.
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
};
