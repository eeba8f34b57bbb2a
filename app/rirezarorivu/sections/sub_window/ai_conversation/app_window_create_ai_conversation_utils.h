#pragma once

#include <QtCore/QCborMap>

#include <qcoro/qcorotask.h>

// The assistant's queries of this computer, over the shared DeviceInformation.
class AppWindowCreateAiConversationUtils final {
 public:
  AppWindowCreateAiConversationUtils() = delete;

  // "system", "cpu_info", "gpu_info", "memory_info", "disk_info", "processes_info",
  // "network_info", "uptime". The eight queries run together; one that fails is null and never
  // fails the others; one that answers nothing is {} ([] for processes, null for uptime).
  static QCoro::Task<QCborMap> getDeviceInfo();
};
