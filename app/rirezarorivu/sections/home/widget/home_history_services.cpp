/*
 * Passes the history panels' requests on to the app's managers and holds the replaceable objects
 * through which those requests go. Both instance() functions look up the installed object on each
 * call and fall back to a static default, so an install takes effect from the next call on. Work
 * that nobody awaits is started here and left to finish by itself.
 */
#include "home_history_services.h"

#include <QtWidgets/QWidget>

#include "device_column_type.h"
#include "home_common_state_mixin.h"
#include "home_fc_history_view_model.h"
#include "host_row_action_services.h"
#include "local_mgr.h"
#include "pexa_router.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A function-local static is built on first use, so install() does not depend on the
// initialisation order of other source files.
std::shared_ptr<AddFastcodeHandler>& installedHandler() {
  static std::shared_ptr<AddFastcodeHandler> handler;
  return handler;
}

std::shared_ptr<HomeHistoryServices>& installedServices() {
  static std::shared_ptr<HomeHistoryServices> services;
  return services;
}

}  // namespace

// "123" becomes "k123", while "k123" and "K123" come back unchanged, capital included. An empty ID
// gives just "k".
QString fastcodeHostKey(const QString& fastcode) {
  if (fastcode.startsWith(u'k') || fastcode.startsWith(u'K')) return fastcode;
  return u"k"_s + fastcode;
}

QCoro::Task<RequestStatus> AddFastcodeHandler::handleAddFastCode(QWidget* /*context*/, FsModel /*model*/) {
  VnLogger::info(u"[home_history_services] [handleAddFastCode] adding partner IDs is not available"_s);
  co_return RequestStatus::fail;
}

void AddFastcodeHandler::handleDisconnect(const QString& fastCode) {
  // QCoro starts a coroutine as soon as it is called, so the update is already under way when the
  // task object is dropped; its result reaches nobody.
  QCoro::Task<> counting = LocalMgr::share().updataLocFastCode(FsModel{fastCode, {}, {}, 0, 3}, HandType::updataConTimes);
  Q_UNUSED(counting);
}

AddFastcodeHandler& AddFastcodeHandler::instance() {
  static AddFastcodeHandler defaults;
  // The reference must not be kept across install(), which can release the object behind it.
  return installedHandler() ? *installedHandler() : defaults;
}

void AddFastcodeHandler::install(std::shared_ptr<AddFastcodeHandler> handler) { installedHandler() = std::move(handler); }

std::shared_ptr<VNHost> HomeHistoryServices::fastcodeGroupGetHost(const QString& key) {
  return VNHostMgr::share().fastcodeGroupGetHost(key);
}

QList<std::shared_ptr<VNHost>> HomeHistoryServices::fastcodeHosts() { return HomeConnectServices::instance().fastcodeHosts(); }

QCoro::Task<bool> HomeHistoryServices::removeFastCode(QString fastcode, QString remoteId) {
  co_return co_await HostRowActionServices::instance().removeFastCode(std::move(fastcode), std::move(remoteId));
}

void HomeHistoryServices::deleteHost(QWidget* context, std::shared_ptr<VNHost> host, std::function<void()> onSuccess) {
  DeviceItemUtils::deleteHost(context, host, std::move(onSuccess));
}

void HomeHistoryServices::pushAddDevicePage(QWidget* context, QVariantMap arguments) {
  if (context == nullptr) return;
  // The values travel as parameters because the closure is gone once the coroutine suspends.
  // Nobody awaits it, so standard exceptions are caught and logged inside.
  [](QPointer<QWidget> where, QVariantMap values) -> QCoro::Task<> {
    if (where.isNull()) co_return;
    try {
      co_await PexaRouter::pushNamed(where.data(), u"/addDevice"_s, values);
    } catch (const std::exception& error) {
      VnLogger::info(u"[home_history_services] [pushAddDevicePage] "_s + QString::fromUtf8(error.what()));
    }
  }(QPointer<QWidget>(context), std::move(arguments));
}

// `vm` is held by reference across the wait and must outlive the task; `entry` is the coroutine's
// own copy.
QCoro::Task<> HomeHistoryServices::setFastcodeHistroy(HomeViewModel& vm, HistoryRecordInfo entry, HistoryRecordType type) {
  co_await ExtensionHomeFcHistoryViewModel::setFastcodeHistroy(vm, std::move(entry), type);
}

QCoro::Task<> HomeHistoryServices::removeFastcodeHistroy(HomeViewModel& vm, HistoryRecordInfo entry) {
  co_await ExtensionHomeFcHistoryViewModel::removeFastcodeHistroy(vm, std::move(entry));
}

bool HomeHistoryServices::advertMessage() {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  // A missing config or an unset field counts as off.
  return config && config->boolField(VNRcConfigKeys::advertMessage).value_or(false);
}

bool HomeHistoryServices::checkPlugin(PluginType type) { return HomeConnectServices::instance().checkPlugin(type); }

qint64 HomeHistoryServices::nowMs() { return vn::toolkit::nowMs(); }

void HomeHistoryServices::track(const QString& action, const QString& value) {
  HomeConnectServices::instance().track(action, value);
}

void HomeHistoryServices::info(const QString& line) { VnLogger::info(line); }

HomeHistoryServices& HomeHistoryServices::instance() {
  static HomeHistoryServices defaults;
  // As with the handler above, call instance() each time instead of storing the reference.
  return installedServices() ? *installedServices() : defaults;
}

void HomeHistoryServices::install(std::shared_ptr<HomeHistoryServices> services) {
  installedServices() = std::move(services);
}
