// Function list, name, delays, host binding, Wi-Fi and deletion of one device.

#include <utility>

#include "hardware_bind_requests.h"
#include "hardware_checks.h"
#include "hardware_ops.h"
#include "hardware_ops_support.h"
#include "pexa_map.h"
#include "plug_api.h"
#include "smartplug_api.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::hardware_ops::requireBody;
using vn::hardware_ops::requireStatus200;
using vn::hardware_ops::send;

namespace {

using BaseOps = ExtensionDetailBaseOnWakeupDeviceItem;

QCoro::Task<void> baseOpsXmlOrJsonCall(std::shared_ptr<BaseRequest> request, QString operation, QString errorKey) {
  QCoro::Task<PHttpResponse> sending = send(std::move(request));
  const PHttpResponse response = co_await std::move(sending);
  requireStatus200(operation, response);
  _detailThrowIfSmartplugXmlOrJsonCodeFailed(operation, errorKey, response);
}

}  // namespace

QCoro::Task<FuncListInfo> BaseOps::getFuncList(QString sn) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<GetFuncListRequest>(sn));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(u"getFuncList"_s, response);
  _detailThrowIfPlugResultFailed(body, response);
  co_return FuncListInfo::fromJson(body);
}

QCoro::Task<QString> BaseOps::getPlugWifiSsid(QString sn) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<GetPlugWifiRequest>(sn));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(u"getPlugWifiSsid"_s, response);
  _detailThrowIfPlugResultFailed(body, response);
  co_return PexaMap(body).safeStringValue(u"ssid"_s).trimmed();
}

QCoro::Task<void> BaseOps::updateNameOrDesc(std::shared_ptr<WakeupDeviceItem> item, std::optional<QString> hardwareName,
                                            std::optional<QString> hardwareDescription) {
  if (!item || (!hardwareName && !hardwareDescription)) co_return;
  const QString name = hardwareName.value_or(item->name);
  const QString description = hardwareDescription.value_or(item->description);
  QCoro::Task<void> calling = baseOpsXmlOrJsonCall(std::make_shared<UpdateHardwareDetailRequest>(item->sn, name, description),
                                                   u"updateNameOrDesc"_s, u"smartplug/rename_failed"_s);
  co_await std::move(calling);
  item->name = name;
  item->description = description;
  vn::hardware_ops::notifyChanged(item);
}

QCoro::Task<void> BaseOps::setSocketDelay(std::shared_ptr<WakeupDeviceItem> item, qint64 delay, qint64 index, QString sn) {
  QCoro::Task<void> calling = baseOpsXmlOrJsonCall(
      std::make_shared<SetSocketDelayRequest>(sn, QString::number(index), QString::number(delay)), u"setSocketDelay"_s,
      u"smartplug/set_delay_failed"_s);
  co_await std::move(calling);
  if (!item) co_return;
  item->delays.removeIf([index](const WakeupDeviceItemDelay& entry) { return entry.number == index; });
  item->delays.append(WakeupDeviceItemDelay{delay, index});
  vn::hardware_ops::notifyChanged(item);
}

QCoro::Task<void> BaseOps::bindDevice(std::shared_ptr<WakeupDeviceItem> item, qint64 index, QString remoteId, QString sn) {
  QCoro::Task<void> calling = baseOpsXmlOrJsonCall(std::make_shared<HardwareBindRemoteRequest>(sn, remoteId, index),
                                                   u"bindDevice"_s, u"smartplug/bind_failed"_s);
  co_await std::move(calling);
  if (!item) co_return;
  if (!item->remoteIds.contains(remoteId)) item->remoteIds.append(remoteId);
  item->remotes.removeIf([index](const WakeupDeviceItemRemote& entry) { return entry.number == index; });
  item->remotes.append(WakeupDeviceItemRemote{index, remoteId});
}

QCoro::Task<void> BaseOps::unbindDevice(std::shared_ptr<WakeupDeviceItem> item, qint64 index, QString remoteId,
                                        QString sn) {
  QCoro::Task<void> calling = baseOpsXmlOrJsonCall(std::make_shared<HardwareUnbindRemoteRequest>(sn, remoteId, index),
                                                   u"unbindDevice"_s, u"smartplug/unbind_failed"_s);
  co_await std::move(calling);
  if (!item) co_return;
  item->remoteIds.removeOne(remoteId);
  item->remotes.removeIf([index](const WakeupDeviceItemRemote& entry) { return entry.number == index; });
}

QCoro::Task<void> BaseOps::deleteSmartPlug(QString sn) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<DeleteSmartPlugRequest>(sn));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = response.data.isMap() ? response.data.toMap() : QCborMap();
  const qint64 code = PexaMap(body).nullableIntValue(u"code"_s).value_or(-1);
  if (code == 0) co_return;
  QCborMap patched = body;
  patched.insert(u"error"_s, u"smartplug/delete_failed"_s);
  patched.insert(u"code"_s, code);
  throw _detailBusinessErrorFromResponse(u"deleteSmartPlug code="_s + QString::number(code), response, patched);
}
