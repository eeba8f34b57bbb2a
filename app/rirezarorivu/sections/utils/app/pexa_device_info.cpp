#include "pexa_device_info.h"

#include "device_info.h"
#include "os_version.h"

using namespace Qt::Literals::StringLiterals;

PexaDeviceInfo& PexaDeviceInfo::share() {
  static PexaDeviceInfo info;
  return info;
}

QCoro::Task<QString> PexaDeviceInfo::getDeviceVersion() { co_return vn::platform::windowsVersionText(); }

QCoro::Task<std::optional<QString>> PexaDeviceInfo::getDeviceName() {
  const auto entries = vn::platform::deviceInfo();
  for (const auto& [name, value] : entries) {
    if (name == u"computerName"_s && !value.trimmed().isEmpty()) co_return value;
  }
  co_return std::nullopt;
}
