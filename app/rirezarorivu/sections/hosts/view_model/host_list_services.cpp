#include "host_list_services.h"

#include "extension_detail_on_vn_host.h"
#include "extension_express_on_vn_host.h"
#include "global.h"
#include "host_account_source.h"
#include "notice/pexa_loading.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "provider_scope.h"
#include "shell_events.h"
#include "show_feature_map.h"
#include "single_point_mgr_model.h"
#include "time_source.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_client_utils.h"
#include "vn_config.h"
#include "vn_event_bus.h"
#include "vn_host.h"
#include "vn_web_socket_mgr.h"

#include <QtCore/QPointer>

namespace {

std::shared_ptr<HostListServices>& installed() {
  static std::shared_ptr<HostListServices> services;
  return services;
}

QWidget* contextOr(QWidget* context) { return context != nullptr ? context : Global::appContextOrNull(); }

}  // namespace

HostListServices& HostListServices::instance() {
  static HostListServices defaults;
  const auto& current = installed();
  return current ? *current : defaults;
}

void HostListServices::install(std::shared_ptr<HostListServices> services) { installed() = std::move(services); }

bool HostListServices::showUnattendedFeature() { return ShowFeatureMap::showUnattendedFeature(); }

std::optional<QString> HostListServices::accountLocalRemoteId() {
  const auto source = host_sources::accountSource();
  return source ? source->localRemoteIdMapEntry() : std::nullopt;
}

std::optional<QString> HostListServices::serviceRemoteId() {
  const auto source = host_sources::accountSource();
  const auto login = source ? source->serviceLoginInfo() : std::nullopt;
  if (!login) return std::nullopt;
  return login->remoteid;
}

QCoro::Task<QString> HostListServices::localHostName() {
  if (const auto account = VNAccountMgr::share().currentAccount()) {
    if (const auto name = account->localHostName(); name && !name->isEmpty()) co_return *name;
  }
  co_return co_await VnClientUtils::getDeviceName();
}

bool HostListServices::singlePointOpen() {
  const auto* model = ProviderScope::maybeRead<SinglePointMgrModel>();
  return model != nullptr && model->isOpen();
}

void HostListServices::publishHostDetailExpand() { VNEventBus::publish(HostDetailExpandEvent(true)); }

bool HostListServices::isMobile(const std::shared_ptr<VNHost>& host) {
  if (!host) return false;
  const auto mobile = [](SystemType type) { return type == SystemType::ios || type == SystemType::android; };
  return mobile(host->expressPlatform()) || mobile(ExtensionExpressOnVNHost::platform(*host)) || host->isOhosMobile();
}

bool HostListServices::needMobGrant() {
  const auto account = VNAccountMgr::share().currentAccount();
  return account && account->needMobGrant();
}

bool HostListServices::isPersonalAccount() {
  const auto account = VNAccountMgr::share().currentAccount();
  return account && account->isPersonal();
}

bool HostListServices::pushChannelConnected() { return VNWebSocketMgr::share().isConnect(); }

void HostListServices::showLoading(QWidget* context) {
  if (QWidget* where = contextOr(context)) PexaLoading::show(where, false);
}

void HostListServices::dismissLoading() { PexaLoading::dismiss(); }

void HostListServices::toast(QWidget* context, const QString& text) {
  if (QWidget* where = contextOr(context)) PexaToast::showToast(where, text);
}

QCoro::Task<> HostListServices::showLockedAlert(QWidget* context, AlertBuilder build) {
  QPointer<QWidget> where = contextOr(context);
  if (where.isNull()) co_return;
  RouterDialog::DialogOptions options;
  options.barrierDismissible = false;
  options.useLock = true;
  auto builder = [build = std::move(build)](QWidget* parent) -> QWidget* {
    auto* page = new QWidget(parent);
    QPointer<QWidget> self(page);
    auto* dialog = new PexaAlertDialog(build([self] {
                                         if (!self.isNull()) PexaRouter::pop(self);
                                       }),
                                       page);
    dialog->adjustSize();
    page->resize(dialog->size());
    return page;
  };
  auto showing = RouterDialog::showDialog(std::move(builder), where, options);
  co_await std::move(showing);
}

void HostListServices::track(const QString& page, const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

QCoro::Task<std::optional<bool>> HostListServices::deviceListIsListStyle() {
  co_return co_await VNConfig::share().getDeviceListIsListStyle();
}

QCoro::Task<> HostListServices::setDeviceListIsListStyle(bool value) {
  co_await VNConfig::share().setDeviceListIsListStyle(value);
}

QCoro::Task<> HostListServices::loadDetail(std::shared_ptr<VNHost> host) {
  auto loading = ExtensionDetailOnVNHost::loadDetail(std::move(host));
  co_await std::move(loading);
}

qint64 HostListServices::nowMs() { return vn::toolkit::nowMs(); }
