// Versions, device state and firmware of one device.

#include <QtCore/QDateTime>

#include <utility>

#include "hardware_ops.h"
#include "hardware_ops_support.h"
#include "p_http_error.h"
#include "pexa_map.h"
#include "plug_api.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::hardware_ops::send;

namespace {

using AboutOps = ExtensionDetailAboutOnWakeupDeviceItem;

// The answer's map, or none for any failure: these readers only inform a page.
QCoro::Task<std::optional<QCborMap>> aboutOpsRead(std::shared_ptr<BaseRequest> request, QString operation) {
  try {
    QCoro::Task<PHttpResponse> sending = send(std::move(request));
    const PHttpResponse response = co_await std::move(sending);
    if (!response.isSuccessful() || !response.data.isMap()) co_return std::nullopt;
    co_return response.data.toMap();
  } catch (const std::exception& error) {
    VnLogger::warning(u"[extension_detail_about_on_wakeup_device_item] ["_s + operation + u"] failed: "_s +
                      QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}

}  // namespace

QCoro::Task<std::optional<PlugVersionInfo>> AboutOps::getPlugVersion(QString sn) {
  QCoro::Task<std::optional<QCborMap>> reading = aboutOpsRead(std::make_shared<GetPlugVersionRequest>(sn), u"getPlugVersion"_s);
  const std::optional<QCborMap> body = co_await std::move(reading);
  if (!body) co_return std::nullopt;
  co_return PlugVersionInfo::fromJson(*body);
}

QCoro::Task<std::optional<PlugInfo>> AboutOps::getPlugInfo(QString sn) {
  QCoro::Task<std::optional<QCborMap>> reading = aboutOpsRead(std::make_shared<GetPlugInfoRequest>(sn), u"getPlugInfo"_s);
  const std::optional<QCborMap> body = co_await std::move(reading);
  if (!body) co_return std::nullopt;
  co_return PlugInfo::fromJson(*body);
}

QCoro::Task<std::optional<PlugUpgradeStatusInfo>> AboutOps::getPlugUpgradeStatus(QString sn) {
  QCoro::Task<std::optional<QCborMap>> reading =
      aboutOpsRead(std::make_shared<GetPlugUpgradeStatusRequest>(sn), u"getPlugUpgradeStatus"_s);
  const std::optional<QCborMap> body = co_await std::move(reading);
  if (!body) co_return std::nullopt;
  co_return PlugUpgradeStatusInfo::fromJson(*body);
}

QCoro::Task<std::optional<PlugDeviceStatusInfo>> AboutOps::getPlugDeviceStatus(QString sn) {
  QCoro::Task<std::optional<QCborMap>> reading =
      aboutOpsRead(std::make_shared<GetPlugDeviceStatusRequest>(sn), u"getPlugDeviceStatus"_s);
  const std::optional<QCborMap> body = co_await std::move(reading);
  if (!body) co_return std::nullopt;
  co_return PlugDeviceStatusInfo::fromJson(*body);
}

QCoro::Task<qint64> AboutOps::startFirmwareUpgrade(QString downloadUrl, QString md5, QString sn, QString version) {
  const SmartPlugUpgradeDownloadParts parts = SmartPlugUpgradeDownloadParts::fromDownloadUrl(downloadUrl);
  const QCborMap extra{{u"addr"_s, parts.addr}, {u"port"_s, parts.port}, {u"path"_s, parts.path},
                       {u"ver"_s, version}, {u"md5"_s, md5}};
  auto request = std::make_shared<SPPlugRequest>(SmartPlugApiType::plugUpgrade, sn,
                                                 QString::number(QDateTime::currentSecsSinceEpoch()), extra);
  QCoro::Task<PHttpResponse> sending = send(std::move(request));
  const PHttpResponse response = co_await std::move(sending);
  if (!response.isSuccessful()) co_return -1;
  const QCborMap body = response.data.isMap() ? response.data.toMap() : QCborMap();
  co_return PexaMap(body).nullableIntValue(u"result"_s).value_or(-1);
}
