#include <QtCore/QCborValue>

#include "channel_exceptions.h"
#include "device_information.h"
#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The queries over the "device_information" channel; what the answers hold is the native side's.
class ChannelDeviceInformation final : public DeviceInformation {
 public:
  QCoro::Task<std::optional<QCborValue>> getSystemInfo() override { return query(u"getSystemInfo"_s); }
  QCoro::Task<std::optional<QCborValue>> getCpuInfo() override { return query(u"getCpuInfo"_s); }
  QCoro::Task<std::optional<QCborValue>> getGpuInfo() override { return query(u"getGpuInfo"_s); }
  QCoro::Task<std::optional<QCborValue>> getMemoryInfo() override { return query(u"getMemoryInfo"_s); }
  QCoro::Task<std::optional<QCborValue>> getDiskInfo() override { return query(u"getDiskInfo"_s); }
  QCoro::Task<std::optional<QCborValue>> getProcessesInfo() override { return query(u"getProcessesInfo"_s); }
  QCoro::Task<std::optional<QCborValue>> getNetworkInfo() override { return query(u"getNetworkInfo"_s); }
  QCoro::Task<std::optional<QCborValue>> getUptime() override { return query(u"getUptime"_s); }

 private:
  // Nothing answered is none; a failed call is thrown to the caller.
  static QCoro::Task<std::optional<QCborValue>> query(QString method) {
    const QVariant answer = co_await vn::toolkit::MethodChannel(u"device_information"_s).invokeMethod(method);
    if (!answer.isValid() || answer.isNull()) co_return std::nullopt;
    co_return QCborValue::fromVariant(answer);
  }
};

std::shared_ptr<DeviceInformation>& installedInformation() {
  static std::shared_ptr<DeviceInformation> information = std::make_shared<ChannelDeviceInformation>();
  return information;
}

}  // namespace

DeviceInformation& DeviceInformation::instance() { return *installedInformation(); }

void DeviceInformation::install(std::shared_ptr<DeviceInformation> information) {
  installedInformation() = information ? std::move(information) : std::make_shared<ChannelDeviceInformation>();
}
