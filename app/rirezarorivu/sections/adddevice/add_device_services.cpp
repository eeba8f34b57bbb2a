#include "add_device_services.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "device_list_view_model.h"
#include "group_item_model.h"
#include "home_fc_history_view_model.h"
#include "local_mgr.h"
#include "navigator_notifier.h"
#include "pexa_router.h"
#include "toast/pexa_toast.h"
#include "plugin_store_manager.h"
#include "provider_scope.h"
#include "track_log.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<AddDeviceServices>& installedServices() {
  static std::shared_ptr<AddDeviceServices> services;
  return services;
}

}  // namespace

QCoro::Task<std::shared_ptr<VNHost>> AddDeviceServices::addFastCode(QString fastCode, QString memo) {
  QCoro::Task<std::shared_ptr<VNHost>> adding = VNHostMgr::share().addFastCode(std::move(fastCode), std::move(memo));
  std::shared_ptr<VNHost> host = co_await std::move(adding);
  co_return host;
}

void AddDeviceServices::setVerifyCode(const QString& fastCode, const QString& checkCode) {
  ExtensionHomeFcHistoryViewModel::setVerifyCode(fastCode, checkCode);
}

void AddDeviceServices::setVisitCode(const QString& fastCode, const QString& checkCode) {
  PluginStoreManager::setVisitCode(fastCode, checkCode);
}

void AddDeviceServices::recordAdded(const FsModel& model) {
  QCoro::Task<> recording = LocalMgr::share().updataLocFastCode(model, HandType::addToDeviceList);
  Q_UNUSED(recording);
}

void AddDeviceServices::toast(QWidget* context, const QString& text) { PexaToast::showToast(context, text); }

void AddDeviceServices::rootToast(QWidget* context, const QString& text) {
  PexaToast::showToast(context ? context->window() : nullptr, text);
}

void AddDeviceServices::closePage(QWidget* context) {
  if (context) PexaRouter::pop(context);
}

void AddDeviceServices::showFastcodeGroup(QWidget* context) {
  if (DeviceListViewModel* list = ProviderScope::maybeRead<DeviceListViewModel>()) list->setListShowType(DeviceListShowType::list);
  NavigatorNotifier::changeTab(context, DestinationHandlerType::device,
                               QVariantMap{{u"setCurrentGroup"_s, QVariant::fromValue(GroupItemType::fastcode)}});
}

void AddDeviceServices::track(const QString& value) {
  TrackLog::Event event;
  event.clientPage = u"导航_首页"_s;
  event.action = u"首页_识别码连接_加入设备列表"_s;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

AddDeviceServices& AddDeviceServices::instance() {
  static AddDeviceServices defaults;
  return installedServices() ? *installedServices() : defaults;
}

void AddDeviceServices::install(std::shared_ptr<AddDeviceServices> services) { installedServices() = std::move(services); }
