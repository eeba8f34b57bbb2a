#include "hardware_goto_utils.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include "destination_handler_type.h"
#include "hardware_detail_view_model.h"
#include "hardware_detil_widget.h"
#include "hardware_view_model.h"
#include "navigator_notifier.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "provider_scope.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

QVariantMap HardwareGotoUtils::routeArguments(const QString& sn) {
  QVariantMap arguments{{u"setCurrentGroup"_s, hardwareNavTypeName(HardwareNavType::socket)}};
  if (!sn.isEmpty()) arguments.insert(u"sn"_s, sn);
  return arguments;
}

std::shared_ptr<WakeupDeviceItem> HardwareGotoUtils::wakeupItemForSn(const HardwareViewModel& viewModel,
                                                                     const QString& sn) {
  for (const auto& item : viewModel.wakeupDeviceList()) {
    if (item && item->sn == sn) return item;
  }
  return nullptr;
}

QCoro::Task<> HardwareGotoUtils::navigateToHardwareDetailBySn(QWidget* context, QString sn) {
  const QPointer<QWidget> mounted(context);
  auto* list = ProviderScope::maybeRead<HardwareViewModel>();
  if (list == nullptr) co_return;
  std::shared_ptr<WakeupDeviceItem> device = wakeupItemForSn(*list, sn);
  if (!device) {
    co_await list->updateHarwareListData();
    if (mounted) device = wakeupItemForSn(*list, sn);
  }
  if (!mounted) co_return;
  if (device) {
    if (auto* detail = ProviderScope::maybeRead<HardwareDetailViewModel>()) detail->setSelectedHardware(device);
  }
  co_await navigateToHardwareListTab(mounted, sn);
}

QCoro::Task<> HardwareGotoUtils::navigateToHardwareListTab(QWidget* context, QString sn) {
  if (context == nullptr) co_return;
  const QVariantMap arguments = routeArguments(sn);
  PexaRouter::popUtil(context, [context](const PexaBasePage& page) { return PexaRouter::isFirst(context, page); });
  NavigatorNotifier::changeTab(context, DestinationHandlerType::hardware, arguments);
  co_return;
}

QCoro::Task<> HardwareGotoUtils::openSearchHit(QWidget* context, std::shared_ptr<WakeupDeviceItem> device) {
  if (!device) co_return;
  const QPointer<QWidget> mounted(context);
  NavigatorNotifier::changeTab(context, DestinationHandlerType::hardware);
  auto* list = ProviderScope::maybeRead<HardwareViewModel>();
  auto* detail = ProviderScope::maybeRead<HardwareDetailViewModel>();
  if (list == nullptr || detail == nullptr) co_return;
  if (!list->isLoaded()) co_await list->updateHarwareListData();
  const HardwareNavType wanted = hardwareNavTypeForDevice(device->type);
  const QList<HardwareTypeViewModel> tabs = list->typeList();
  if (!tabs.isEmpty()) {
    HardwareTypeViewModel chosen = tabs.first();
    for (const HardwareTypeViewModel& tab : tabs) {
      if (tab.type == wanted) {
        chosen = tab;
        break;
      }
    }
    list->setSelectedHardwareTypeSilently(chosen);
    list->notifyListeners();
  }
  const HardwareViewModel::DeviceList current = list->currentHardwareList();
  for (qsizetype i = 0; i < current.size(); ++i) {
    const auto& entry = current[i];
    const bool same = (entry->deviceId != 0 && entry->deviceId == device->deviceId) || entry->sn == device->sn;
    if (!same) continue;
    const int pageSize = list->hardwarePageSize() < 1 ? HardwareViewModel::kDefaultPageSize : list->hardwarePageSize();
    list->setHardwareCurrentPage(static_cast<int>(i / pageSize) + 1);
    break;
  }
  detail->setSelectedHardware(device);
  if (!mounted) co_return;
  QWidget* window = mounted->window();
  if (window != nullptr && window->width() <= window->height()) {
    QTimer::singleShot(0, window, [window = QPointer<QWidget>(window), device] {
      if (!window) return;
      auto page = std::make_shared<PexaMaterialPage>(
          [device](QWidget* parent) -> QWidget* {
            auto holder = std::make_shared<QPointer<QWidget>>();
            auto* host = new HardwareDetilWidget(
                device, true,
                [holder](QWidget*) {
                  if (*holder) PexaRouter::pop(*holder);
                },
                false, {}, parent);
            *holder = host;
            return host;
          },
          u"/hardwareDetail"_s);
      QCoro::Task<QVariant> pushing = PexaRouter::push(window, page);
      Q_UNUSED(pushing);
    });
  }
}
