#include "extension_detail_on_vn_host.h"

#include <QtCore/QCborArray>

#include "exception_text.h"
#include "extension_express_on_vn_host.h"
#include "extension_kv_mac_address_on_vn_host.h"
#include "host_change_requests.h"
#include "pexa_map.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

void VNHost::_updateDetailsFromJson(const QCborValue& data) {
  if (!data.isMap()) return;
  const QCborMap map = data.toMap();
  if (const QCborValue status = map.value(u"wakeup_remote_status"_s); status.isMap()) {
    wakeupRemoteStatus = status.toMap();
  }
  if (const QCborValue extension = map.value(u"extend"_s); extension.isMap()) {
    extend = extension.toMap();
  }
  // The detail's state may lack the IP, login time or partner ID the list showed; those stay.
  _updateFromRemotesJson(map.value(u"remote"_s), true);
  _updateFromHostInfoJson(map.value(u"host_info"_s));
}

void VNHost::_updateFromHostInfoJson(const QCborValue& value) {
  if (!value.isMap()) return;
  const QCborMap map = value.toMap();
  envs = getItemMap(map.value(u"envs"_s));
  plugins = getItemMap(map.value(u"plugins"_s));
}

std::optional<QCborMap> VNHost::getItemMap(const QCborValue& value) {
  const QCborArray list = value.isArray() ? value.toArray() : QCborArray();
  if (list.isEmpty()) return std::nullopt;
  QCborMap items;
  for (const QCborValue& element : list) {
    if (!element.isMap()) continue;
    const QCborMap item = element.toMap();
    const QCborValue id = item.value(u"id"_s);
    if (id.isNull() || id.isUndefined()) continue;
    const PexaMap reader(item);
    const QString key = reader.safeStringValue(u"id"_s);
    items.insert(key, QCborMap{{u"id"_s, key},
                               {u"name"_s, reader.safeStringValue(u"name"_s)},
                               {u"version"_s, reader.safeStringValue(u"version"_s)}});
  }
  return items;
}

namespace ExtensionDetailOnVNHost {

QCoro::Task<QList<bool>> loadDetail(std::shared_ptr<VNHost> host) {
  QCoro::Task<bool> detail = _loadDetailApi(host);
  std::optional<QCoro::Task<bool>> macRead;
  // The host's own remembered address decides: another KVM's address says nothing about this one.
  if (ExtensionExpressOnVNHost::platform(*host) == SystemType::kvm &&
      ExtensionKvMacAddressOnVNHost::lastKvmMacAddress(host->remoteId()).isEmpty()) {
    const QString noAddress;
    macRead = ExtensionKvMacAddressOnVNHost::handleMacAddressApi(host, noAddress,
                                                                 OperateMethod::kvmGet);
  }
  QList<bool> results;
  results.append(co_await std::move(detail));
  if (macRead) results.append(co_await std::move(*macRead));
  co_return results;
}

QCoro::Task<bool> _loadDetailApi(std::shared_ptr<VNHost> host) {
  try {
    auto request = std::make_shared<HostDetailRequest>(host->remoteId());
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
    const PHttpResponse answer = co_await std::move(sending);
    host->_updateDetailsFromJson(answer.data);
    co_return true;
  } catch (...) {
    VnLogger::warning(u"[extension_detail_on_vn_host] [_loadDetailApi] failed: "_s +
                      vn::tool::exceptionText(std::current_exception()));
  }
  co_return false;
}

void _name(VNHost& host, const QString& name) {
  if (host.info) host.info->insert(u"name"_s, name);
}

void _description(VNHost& host, const QString& description) {
  if (host.info) host.info->insert(u"description"_s, description);
}

void updateDetail(const std::shared_ptr<VNHost>& host, const std::optional<QString>& description,
                  const std::optional<QString>& name, const std::optional<qint64>& statusCode) {
  if (name) _name(*host, *name);
  if (description) _description(*host, *description);
  if (statusCode) host->statusCode = statusCode;
  const auto cached = VNHostMgr::share().hostGroupGetHost(host->remoteId());
  if (!cached) return;
  // Read both before writing: the cached copy may be the same object.
  const QString cachedName = name.value_or(cached->name());
  const QString cachedDescription = description.value_or(cached->description());
  _name(*cached, cachedName);
  _description(*cached, cachedDescription);
  if (statusCode) cached->statusCode = statusCode;
}

}  // namespace ExtensionDetailOnVNHost
