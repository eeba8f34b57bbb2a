/*
 * Asks the native side for facts about this computer over a method channel. Each query passes
 * through one shared call coroutine, and the answer is then turned into a map, an array or an
 * optional number. The platform object behind the queries sits in one replaceable static slot that
 * is never left empty.
 */
#include "device_information.h"

#include <QtCore/QCborValue>
#include <QtCore/QVariant>

#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The name is taken by value because a coroutine copies its parameters into its own frame; a
// reference could dangle once the caller's text is gone. The channel is a local for the same
// reason: it lives until the answer is in.
QCoro::Task<QVariant> call(QString method) {
  const vn::toolkit::MethodChannel channel(u"device_information"_s);
  QCoro::Task<QVariant> calling = channel.invokeMethod(method);
  const QVariant answer = co_await std::move(calling);
  co_return answer;
}

QCoro::Task<QCborMap> mapOf(QString method) {
  QCoro::Task<QVariant> calling = call(method);
  const QVariant answer = co_await std::move(calling);
  if (!answer.isValid() || answer.isNull()) co_return QCborMap();
  // An answer of another kind, such as a number or a text, also ends as an empty map, so callers
  // can't tell it from no answer.
  co_return QCborValue::fromVariant(answer).toMap();
}

std::shared_ptr<DeviceInformationPlatform>& installed() {
  static std::shared_ptr<DeviceInformationPlatform> platform = std::make_shared<MethodChannelDeviceInformation>();
  return platform;
}

}  // namespace

DeviceInformationPlatform& DeviceInformationPlatform::instance() { return *installed(); }

void DeviceInformationPlatform::setInstance(std::shared_ptr<DeviceInformationPlatform> platform) {
  // Null is swapped for a new channel platform here, which lets instance() dereference without a
  // check. The slot gives up the old platform, so a reference taken from instance() earlier must
  // not be kept across this call.
  installed() = platform ? std::move(platform) : std::make_shared<MethodChannelDeviceInformation>();
}

QCoro::Task<QCborMap> MethodChannelDeviceInformation::getSystemInfo() { return mapOf(u"getSystemInfo"_s); }
QCoro::Task<QCborMap> MethodChannelDeviceInformation::getCpuInfo() { return mapOf(u"getCpuInfo"_s); }
QCoro::Task<QCborMap> MethodChannelDeviceInformation::getGpuInfo() { return mapOf(u"getGpuInfo"_s); }
QCoro::Task<QCborMap> MethodChannelDeviceInformation::getMemoryInfo() { return mapOf(u"getMemoryInfo"_s); }
QCoro::Task<QCborMap> MethodChannelDeviceInformation::getDiskInfo() { return mapOf(u"getDiskInfo"_s); }
QCoro::Task<QCborMap> MethodChannelDeviceInformation::getNetworkInfo() { return mapOf(u"getNetworkInfo"_s); }

QCoro::Task<QCborArray> MethodChannelDeviceInformation::getProcessesInfo() {
  const QString method = u"getProcessesInfo"_s;
  QCoro::Task<QVariant> calling = call(method);
  const QVariant answer = co_await std::move(calling);
  if (!answer.isValid() || answer.isNull()) co_return QCborArray();
  // As with the maps, an answer that is no list becomes an empty array.
  co_return QCborValue::fromVariant(answer).toArray();
}

QCoro::Task<std::optional<qint64>> MethodChannelDeviceInformation::getUptime() {
  const QString method = u"getUptime"_s;
  QCoro::Task<QVariant> calling = call(method);
  const QVariant answer = co_await std::move(calling);
  if (!answer.isValid() || answer.isNull()) co_return std::nullopt;
  bool ok = false;
  // The flag tells a real 0 from a failed conversion: 0 is returned as 0, the text "3600" as 3600,
  // and the text "abc" as none.
  const qint64 uptime = answer.toLongLong(&ok);
  if (!ok) co_return std::nullopt;
  co_return uptime;
}
