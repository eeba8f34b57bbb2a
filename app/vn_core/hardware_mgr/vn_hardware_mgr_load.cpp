// The device list and the power-on socket's signed status read and switch.

#include <utility>

#include "p_http_error.h"
#include "pexa_map.h"
#include "plug_api.h"
#include "vn_hardware_mgr.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "wakdeup_devices_request.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<bool> VNHardwareMgr::loadWakeupDevices() {
  try {
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::make_shared<WakdeupDevicesRequest>());
    const PHttpResponse response = co_await std::move(sending);
    if (const std::optional<QCborMap> body = response.jsonData()) {
      WakeupDeviceList list = WakeupDeviceList::fromJson(*body, _selfReference);
      wakeupDevices = list.devices;
      remoteIdDevices = RemoteidWithWakeupDevice::fromList(list.devices).deviceOfRemoteId;
    }
    _notifyListenersHardwaresChanged();
    co_return true;
  } catch (const PHttpError& error) {
    VnLogger::warning(u"[vn_hardware_mgr_load] [loadWakeupDevices] failed: "_s + error.description());
  }
  co_return false;
}

QCoro::Task<bool> VNHardwareMgr::getSPStatus(QString sn, QString time) {
  try {
    auto request = std::make_shared<SPPlugRequest>(SmartPlugApiType::getPlugStatus, sn, time);
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
    const PHttpResponse response = co_await std::move(sending);
    if (const std::optional<QCborMap> body = response.jsonData()) plugStatusInfo = _PlugStatusInfo::fromJson(*body);
    co_return true;
  } catch (const PHttpError& error) {
    VnLogger::warning(u"[vn_hardware_mgr_load] [getSPStatus] failed: "_s + error.description());
  }
  co_return false;
}

QCoro::Task<bool> VNHardwareMgr::setSPStatus(qint64 index, QString sn, bool status, QString time) {
  try {
    const QCborMap extra{{u"index"_s, QString::number(index)}, {u"status"_s, status ? u"1"_s : u"0"_s}};
    auto request = std::make_shared<SPPlugRequest>(SmartPlugApiType::setPlugStatus, sn, time, extra);
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
    const PHttpResponse response = co_await std::move(sending);
    const std::optional<QCborMap> body = response.jsonData();
    const std::optional<qint64> result =
        body ? PexaMap(*body).nullableIntValue(u"result"_s) : std::optional<qint64>();
    // An answer without a result is a failure; recording 0 would read as a switched outlet.
    plugStatusResult = result.value_or(-1);
    co_return result == 0;
  } catch (const PHttpError& error) {
    VnLogger::warning(u"[vn_hardware_mgr_load] [setSPStatus] failed: "_s + error.description());
  }
  co_return false;
}
