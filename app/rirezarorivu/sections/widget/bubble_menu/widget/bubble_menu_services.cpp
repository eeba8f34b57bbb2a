#include "bubble_menu_services.h"

#include <QtWidgets/QWidget>

#include "bubble_menu_mobile.h"
#include "bubble_menu_pc.h"
#include "change_full_screen_provider.h"
#include "bubble_menu_to_mobile.h"
#include "mouse_helper.h"
#include "pending.h"
#include "provider_scope.h"
#include "track_log.h"
#include "ubw_device_const.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<BubbleMenuServices>& installedBubbleMenuServices() {
  static std::shared_ptr<BubbleMenuServices> services;
  return services;
}

}  // namespace

BubbleMenuServices& BubbleMenuServices::instance() {
  static BubbleMenuServices defaults;
  return installedBubbleMenuServices() ? *installedBubbleMenuServices() : defaults;
}

void BubbleMenuServices::install(std::shared_ptr<BubbleMenuServices> services) {
  installedBubbleMenuServices() = std::move(services);
}

std::shared_ptr<BubbleMenuPcController> BubbleMenuServices::pcMenuAnchor(QWidget* bubble, const BubbleMenuData& data,
                                                                         MenuHandlers handlers) {
  if (!bubble) return nullptr;
  return std::make_shared<BubbleMenuPc>(bubble, data, std::move(handlers));
}

std::shared_ptr<BubbleMenuMobileController> BubbleMenuServices::mobileMenuAnchor(QWidget* bubble, const BubbleMenuData& data,
                                                                                 MenuHandlers handlers) {
  if (!bubble) return nullptr;
  // The controller keeps its menu alive: the toolbar holds only the controller.
  auto menu = std::make_shared<BubbleMenuMobile>(bubble, data, std::move(handlers));
  return std::shared_ptr<BubbleMenuMobileController>(menu, menu->controller().get());
}

QWidget* BubbleMenuServices::mobileHostPanel(QWidget* parent, const BubbleMenuData& data,
                                             std::function<void()> closeRootMenu, MenuHandlers handlers,
                                             QPointF bubbleOffset) {
  return bubbleBuildToMobileMenuAnchor(parent, data, bubbleOffset, std::move(closeRootMenu), std::move(handlers));
}

QCoro::Task<QVariantMap> BubbleMenuServices::fullScreenMetrics(QWidget* window) {
  co_return UbwDeviceConst::screenMetrics(vn::toolkit::MonitorPlacement::window, window);
}

ChangeFullScreenProvider* BubbleMenuServices::fullScreenProvider() {
  return ProviderScope::maybeRead<ChangeFullScreenProvider>();
}

void BubbleMenuServices::setSystemCursor(Cursor cursor) {
  switch (cursor) {
    case Cursor::basic: MouseHelper::setSystemCursorSafely(u"basic"_s); return;
    case Cursor::click: MouseHelper::setSystemCursorSafely(u"click"_s); return;
    case Cursor::forbidden: MouseHelper::setSystemCursorSafely(u"forbidden"_s); return;
  }
}

void BubbleMenuServices::track(const QString& action, const QString& value) {
  TrackLog::sendDataAnalysisEvent({.clientPage = u"远程电脑桌面_悬浮球"_s, .action = action, .value = value});
}

void BubbleMenuServices::trackPage(const QString& clientPage, const QString& action) {
  TrackLog::sendDataAnalysisEvent({.clientPage = clientPage, .action = action});
}
