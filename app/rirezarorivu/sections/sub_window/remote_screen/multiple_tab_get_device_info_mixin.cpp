// The assistant window's requests about the selected session.
#include "app_sub_windows_listener_manager.h"
#include "multiple_tab_menu_controller.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<QCborValue> deviceInfoOfCurrentTab(QPointer<MultipleTabMenuController> controller) {
  MultipleTabSession* session = controller ? controller->currentSession() : nullptr;
  if (session == nullptr) {
    VnLogger::error(
        u"[multiple_tab_get_device_info_mixin] [_handlerGetCurrentRemoteDeviceInfo] currentCallback is null,could not getControlledDeviceInfo"_s);
    co_return QCborMap();
  }
  QCoro::Task<QCborMap> reading = session->getControlledDeviceInfo();
  const QCborMap info = co_await std::move(reading);
  co_return info;
}

QCoro::Task<QCborValue> launchTaskManagerOfCurrentTab(QPointer<MultipleTabMenuController> controller) {
  MultipleTabSession* session = controller ? controller->currentSession() : nullptr;
  if (session == nullptr) {
    VnLogger::error(
        u"[multiple_tab_get_device_info_mixin] [_handlerLaunchCurrentRemoteTaskManager] currentCallback is null,could not launchTaskManager"_s);
    co_return QCborMap();
  }
  QCoro::Task<QCborMap> launching = session->launchTaskManager();
  const QCborMap answer = co_await std::move(launching);
  co_return answer;
}

}  // namespace

void MultipleTabMenuController::registerDeviceInfoListener() {
  QPointer<MultipleTabMenuController> self(this);
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  table.addMethodListener(u"GetCurrentRemoteDeviceInfo"_s,
                          [self](QCborMap) { return deviceInfoOfCurrentTab(self); });
  table.addMethodListener(u"LaunchCurrentRemoteTaskManager"_s,
                          [self](QCborMap) { return launchTaskManagerOfCurrentTab(self); });
}
