/*
 * Gathers what the add-device pages need from HTTP, the account, the device list, the router and
 * toasts behind one object. Callers reach it through instance(), which returns the object given to
 * install() or else a built-in default. The coroutines catch nothing, so exceptions from the calls
 * beneath reach whoever awaits them.
 */
#include "smart_add_services.h"

#include <QtWidgets/QWidget>

#include "app_account.h"
#include "global.h"
#include "hardware_goto_utils.h"
#include "hardware_item_utils.h"
#include "hardware_ops.h"
#include "hardware_view_model.h"
#include "p_http_response.h"
#include "pexa_router.h"
#include "plug_records.h"
#include "provider_scope.h"
#include "toast/pexa_toast.h"
#include "vn_http.h"
#include "wakeup_device_item.h"

namespace {

// Created on first use and returned by reference, so that install() can assign to it. It is empty
// until then.
std::shared_ptr<SmartAddServices>& installedServices() {
  static std::shared_ptr<SmartAddServices> services;
  return services;
}

}  // namespace

QCoro::Task<PHttpResponse> SmartAddServices::fire(std::shared_ptr<BaseRequest> request) {
  QCoro::Task<PHttpResponse> firing = VNHttp::share().fire(std::move(request));
  PHttpResponse response = co_await std::move(firing);
  co_return response;
}

QString SmartAddServices::signedInUserId() { return AppAccount::current().userId(); }

// The callee takes the ICCID first and the serial number second, the reverse of this signature.
// Both are QStrings, so the compiler would accept a mix-up.
QCoro::Task<> SmartAddServices::activateSim(QString sn, QString iccid) {
  QCoro::Task<void> activating = ExtensionDetailSimOnWakeupDeviceItem::activateSim(std::move(iccid), std::move(sn));
  co_await std::move(activating);
}

// A failure here ends up in ActiveSimListVM::run(), which turns it into the page's error.
QCoro::Task<QList<SimStatusEntity>> SmartAddServices::getSimStatusList() {
  QCoro::Task<QList<SimStatusEntity>> loading = ExtensionDetailSimOnWakeupDeviceItem::getSimStatusList();
  QList<SimStatusEntity> cards = co_await std::move(loading);
  co_return cards;
}

QCoro::Task<SimActivateStatusEntity> SmartAddServices::getSimActivateStatus(QString iccid) {
  QCoro::Task<SimActivateStatusEntity> asking = ExtensionDetailSimOnWakeupDeviceItem::getSimActivateStatus(std::move(iccid));
  const SimActivateStatusEntity status = co_await std::move(asking);
  co_return status;
}

// Does nothing when no HardwareViewModel is provided.
QCoro::Task<> SmartAddServices::updateHardwareList() {
  auto* list = ProviderScope::maybeRead<HardwareViewModel>();
  if (list == nullptr) co_return;
  QCoro::Task<> loading = list->updateHarwareListData();
  co_await std::move(loading);
}

// No value means unknown, either because there is no device list or because the serial number is
// not in it; `false` means that the device was found and is offline.
std::optional<bool> SmartAddServices::isListedDeviceOnline(const QString& sn) {
  auto* list = ProviderScope::maybeRead<HardwareViewModel>();
  if (list == nullptr) return std::nullopt;
  const std::shared_ptr<WakeupDeviceItem> device = HardwareGotoUtils::wakeupItemForSn(*list, sn);
  if (!device) return std::nullopt;
  return HardwareItemUtils::isOnline(device);
}

QCoro::Task<> SmartAddServices::navigateToHardwareDetailBySn(QWidget* context, QString sn) {
  QCoro::Task<> going = HardwareGotoUtils::navigateToHardwareDetailBySn(context, std::move(sn));
  co_await std::move(going);
}

QCoro::Task<QVariant> SmartAddServices::pushNamed(const QWidget* context, QString name, QVariant arguments) {
  QCoro::Task<QVariant> pushing = PexaRouter::pushNamed(context, name, arguments);
  QVariant result = co_await std::move(pushing);
  co_return result;
}

void SmartAddServices::pop(const QWidget* context) { PexaRouter::pop(context); }

void SmartAddServices::popUntilFirst(const QWidget* context) {
  // The stop condition is asked for each page against the same context.
  PexaRouter::popUtil(context, [context](const PexaBasePage& page) { return PexaRouter::isFirst(context, page); });
}

void SmartAddServices::toast(QWidget* context, const QString& text) {
  // A null context falls back to the app's root widget. If that is missing too, the text is
  // dropped silently.
  QWidget* target = context != nullptr ? context : Global::appContextOrNull();
  if (target != nullptr) PexaToast::showToast(target, text);
}

// The choice is made anew at each call, so call this each time instead of storing the reference:
// install() may release the object behind it.
SmartAddServices& SmartAddServices::instance() {
  static SmartAddServices defaults;
  const std::shared_ptr<SmartAddServices>& installed = installedServices();
  return installed ? *installed : defaults;
}

// Passing null brings the default back. The previous object is destroyed here if nobody else
// shares it.
void SmartAddServices::install(std::shared_ptr<SmartAddServices> services) { installedServices() = std::move(services); }
