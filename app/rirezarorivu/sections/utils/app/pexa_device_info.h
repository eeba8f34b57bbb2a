#pragma once

#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

// This PC as the platform's device information describes it.
class PexaDeviceInfo final {
 public:
  static PexaDeviceInfo& share();

  // The system's version text (major.minor.build); empty when it cannot be read.
  QCoro::Task<QString> getDeviceVersion();
  // The computer name; none when the platform names none.
  QCoro::Task<std::optional<QString>> getDeviceName();

 private:
  PexaDeviceInfo() = default;
};
