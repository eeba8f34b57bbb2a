#pragma once

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// Where this computer's facts come from; replaceable (tests), the channel by default. Each query
// that the native side answers with nothing is an empty map (an empty list for the processes,
// none for the uptime); a failure of the call passes to the caller.
class DeviceInformationPlatform {
 public:
  virtual ~DeviceInformationPlatform() = default;

  virtual QCoro::Task<QCborMap> getSystemInfo() = 0;
  virtual QCoro::Task<QCborMap> getCpuInfo() = 0;
  virtual QCoro::Task<QCborMap> getGpuInfo() = 0;
  virtual QCoro::Task<QCborMap> getMemoryInfo() = 0;
  virtual QCoro::Task<QCborMap> getDiskInfo() = 0;
  virtual QCoro::Task<QCborArray> getProcessesInfo() = 0;
  virtual QCoro::Task<QCborMap> getNetworkInfo() = 0;
  virtual QCoro::Task<std::optional<qint64>> getUptime() = 0;

  static DeviceInformationPlatform& instance();
  // nullptr puts the channel back.
  static void setInstance(std::shared_ptr<DeviceInformationPlatform> platform);
};

// The native side's answers on the method channel "device_information", each query sent as the
// method of its name without arguments.
class MethodChannelDeviceInformation final : public DeviceInformationPlatform {
 public:
  QCoro::Task<QCborMap> getSystemInfo() override;
  QCoro::Task<QCborMap> getCpuInfo() override;
  QCoro::Task<QCborMap> getGpuInfo() override;
  QCoro::Task<QCborMap> getMemoryInfo() override;
  QCoro::Task<QCborMap> getDiskInfo() override;
  QCoro::Task<QCborArray> getProcessesInfo() override;
  QCoro::Task<QCborMap> getNetworkInfo() override;
  QCoro::Task<std::optional<qint64>> getUptime() override;
};

// This computer's facts for the assistant: each forwards to the current platform.
class DeviceInformation final {
 public:
  DeviceInformation() = delete;
  static QCoro::Task<QCborMap> getSystemInfo() { return DeviceInformationPlatform::instance().getSystemInfo(); }
  static QCoro::Task<QCborMap> getCpuInfo() { return DeviceInformationPlatform::instance().getCpuInfo(); }
  static QCoro::Task<QCborMap> getGpuInfo() { return DeviceInformationPlatform::instance().getGpuInfo(); }
  static QCoro::Task<QCborMap> getMemoryInfo() { return DeviceInformationPlatform::instance().getMemoryInfo(); }
  static QCoro::Task<QCborMap> getDiskInfo() { return DeviceInformationPlatform::instance().getDiskInfo(); }
  static QCoro::Task<QCborArray> getProcessesInfo() { return DeviceInformationPlatform::instance().getProcessesInfo(); }
  static QCoro::Task<QCborMap> getNetworkInfo() { return DeviceInformationPlatform::instance().getNetworkInfo(); }
  static QCoro::Task<std::optional<qint64>> getUptime() { return DeviceInformationPlatform::instance().getUptime(); }
};
