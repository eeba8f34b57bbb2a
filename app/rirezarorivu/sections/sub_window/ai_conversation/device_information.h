#pragma once

#include <QtCore/QCborValue>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// This computer's facts for the assistant: each query answers its value, none when the native
// side answers nothing, and throws when it fails.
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

  // The shared instance: this machine's /proc, mounts and interfaces unless a test installed one.
  static DeviceInformation& instance();
  // nullptr puts the machine's back.
  static void install(std::shared_ptr<DeviceInformation> information);
};
