#include "index_host_services.h"

#include "extension_detail_on_vn_host.h"
#include "fnc_view_model.h"
#include "host_change_requests.h"
#include "pexa_local_notification.h"
#include "plugin_store_manager.h"
#include "qfl_network_view_model.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<IndexHostServices>& installedIndexHostServices() {
  static std::shared_ptr<IndexHostServices> services;
  return services;
}

}  // namespace

void IndexHostServices::qflUpdateState(const QString& remoteId, bool connected, const QString& text) {
  QflNetworkViewModel::share().updateState(remoteId, connected, text);
}

void IndexHostServices::fncSetEnabled(const QString& remoteId, bool enabled) {
  FncViewModel::share().setEnabled(remoteId, enabled);
}

IndexHostServices& IndexHostServices::instance() {
  static IndexHostServices defaults;
  return installedIndexHostServices() ? *installedIndexHostServices() : defaults;
}

void IndexHostServices::install(std::shared_ptr<IndexHostServices> services) {
  installedIndexHostServices() = std::move(services);
}

std::shared_ptr<VNHost> IndexHostServices::accountHost(const QString& remoteId) {
  return VNHostMgr::share().hostGroupGetHost(remoteId);
}
std::shared_ptr<VNHost> IndexHostServices::fastcodeHost(const QString& prefixedFastcode) {
  return VNHostMgr::share().fastcodeGroupGetHost(prefixedFastcode);
}
std::shared_ptr<VNHost> IndexHostServices::selfHost() { return VNHostMgr::share().selfHost(); }
bool IndexHostServices::isLocalHost(const QString& remoteId) { return VNHostMgr::share().isLocalHost(remoteId); }
void IndexHostServices::updateState(const std::shared_ptr<VNHost>& host, const event::RemoteState& state) {
  VNHostMgr::share().updateState(host, state);
}
void IndexHostServices::addFastcodeHost(const std::shared_ptr<VNHost>& host) { VNHostMgr::share().addFastcodeHost(host); }
void IndexHostServices::deleteFastcodeHost(const std::shared_ptr<VNHost>& host) {
  VNHostMgr::share().deleteFastcodeHost(host);
}
void IndexHostServices::updateFastCodeDeviceMemo(const std::shared_ptr<VNHost>& host, const QString& memo, bool fromPush) {
  ExtensionDetailOnVNHost::updateFastCodeDeviceMemo(host, memo, fromPush);
}
QCoro::Task<> IndexHostServices::loadDetail(std::shared_ptr<VNHost> host) {
  auto loading = ExtensionDetailOnVNHost::loadDetail(std::move(host));
  co_await std::move(loading);
}
void IndexHostServices::addRemoteHost(const std::shared_ptr<VNHost>& host) { VNHostMgr::share().addRemoteHost(host); }
void IndexHostServices::deleteRemoteHost(const std::shared_ptr<VNHost>& host) {
  VNHostMgr::share().deleteRemoteHost(host);
}
void IndexHostServices::updateDetail(const std::shared_ptr<VNHost>& host, const std::optional<QString>& description,
                                     const std::optional<QString>& name, const std::optional<qint64>& statusCode) {
  ExtensionDetailOnVNHost::updateDetail(host, description, name, statusCode);
}
void IndexHostServices::notifyHostDetailChanged(const std::shared_ptr<VNHost>& host) {
  VNHostMgr::share()._notifyListenersHostDetailChanged(host);
}
void IndexHostServices::updatePexaPluginEnabled(const std::shared_ptr<VNHost>& host, bool qflEnabled, bool fncEnabled) {
  Q_UNUSED(host) Q_UNUSED(qflEnabled) Q_UNUSED(fncEnabled)
}

QCoro::Task<QCborValue> IndexHostServices::fetchHostDetail(QString remoteId) {
  auto request = std::make_shared<HostDetailRequest>(remoteId);
  auto sending = VNHttp::share().fire(std::move(request));
  const PHttpResponse answer = co_await std::move(sending);
  const QCborValue data = answer.data;
  co_return data;
}

QString IndexHostServices::localRemoteId() {
  const std::shared_ptr<VNHost> self = selfHost();
  return self ? self->remoteId() : QString();
}
QString IndexHostServices::serviceRemoteId() { return localRemoteId(); }

bool IndexHostServices::deviceMessageOn() {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config && config->boolField(VNRcConfigKeys::deviceMessage).value_or(true);
}

QCoro::Task<> IndexHostServices::showNotification(QString title, QString body) {
  auto showing = PexaLocalNotification::showNotification(std::move(title), std::move(body));
  co_await std::move(showing);
}

void IndexHostServices::setVisitCode(const QString& fastcode, const QString& visitCode) {
  PluginStoreManager::setVisitCode(fastcode, visitCode);
}
