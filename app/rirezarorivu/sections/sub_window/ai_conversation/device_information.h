#pragma once

#include <QtCore/QCborValue>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// This computer's facts for the assistant, from the "device_information" channel: each query
// answers its value, none when the native side answers nothing, and throws when it fails.
class DeviceInformation {
 public:
  virtual ~DeviceInformation() = default;

  virtual QCoro::Task<std::optional<QCborValue>> getSystemInfo() = 0;
  virtual QCoro::Task<std::optional<QCborValue>> getCpuInfo() = 0;
  virtual QCoro::Task<std::optional<QCborValue>> getGpuInfo() = 0;
  virtual QCoro::Task<std::optional<QCborValue>> getMemoryInfo() = 0;
  virtual QCoro::Task<std::optional<QCborValue>> getDiskInfo() = 0;
  virtual QCoro::Task<std::optional<QCborValue>> getProcessesInfo() = 0;
  virtual QCoro::Task<std::optional<QCborValue>> getNetworkInfo() = 0;
  virtual QCoro::Task<std::optional<QCborValue>> getUptime() = 0;

  // The shared instance: the channel unless a test installed its own.
  static DeviceInformation& instance();
  // nullptr puts the channel back.
  static void install(std::shared_ptr<DeviceInformation> information);
};
