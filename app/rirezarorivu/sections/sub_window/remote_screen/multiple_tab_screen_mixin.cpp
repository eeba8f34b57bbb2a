// Full screen of a session window and the listeners that follow it.
#include "app_sub_window_manger.h"
#include "app_window_manager.h"
#include "change_full_screen_provider.h"
#include "multi_window.h"
#include "multiple_tab_menu_controller.h"
#include "remote_session_services.h"
#include "time_source.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

void MultipleTabMenuController::setIsFullScreen(bool isFullScreen) {
  const bool changedValue = _isFullScreen != isFullScreen;
  _isFullScreen = isFullScreen;
  Q_EMIT changed();
  if (!changedValue) return;
  // A copy: a listener may remove itself.
  const auto listeners = _fullScreenListeners;
  for (const auto& [id, listener] : listeners) {
    if (listener) listener(isFullScreen);
  }
}

QCoro::Task<> MultipleTabMenuController::setFullScreen(
    bool isFullScreen, std::optional<ExitFullScreenCustomPositionParams> exitFullScreenParams,
    bool isRepeatSetting) {
  std::weak_ptr<bool> alive = _alive;
  if (!isFullScreen && isMainWindowTopForFullScreen) {
    co_await cancelMainWindowAlwaysOnTopIfExitFullScreen();
    if (alive.expired()) co_return;
    isMainWindowTopForFullScreen = false;
  }
  try {
    RemoteSessionServices::instance().sendDataAnalysisEvent(u"远程电脑桌面_悬浮球"_s,
                                                            isFullScreen ? u"全屏"_s : u"退出全屏"_s, QString());
  } catch (...) {
    VnLogger::debug(u"setFullScreen e:"_s + windowErrorText(std::current_exception()));
  }
  setIsFullScreen(isFullScreen);
  changeFullScreen(isFullScreen);

  const std::optional<QString> windowId = AppSubWindowManger::share().windowId();
  bool isNumber = false;
  const qint64 id = windowId.value_or(QString()).toLongLong(&isNumber);
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (!isNumber || isRepeatSetting || host == nullptr) co_return;
  vn::toolkit::WindowController window(*host, id);
  try {
    if (isFullScreen || !exitFullScreenParams) {
      co_await window.setFullScreen(isFullScreen, true);
    } else {
      vn::toolkit::ExitFullScreenPosition position;
      position.top = exitFullScreenParams->top;
      position.left = exitFullScreenParams->left;
      position.right = exitFullScreenParams->right;
      position.marginRight = exitFullScreenParams->marginRight;
      position.toMaximize = exitFullScreenParams->toMaximize;
      co_await window.exitFullScreen(position);
    }
  } catch (...) {
    VnLogger::error(u"[multiple_tab_screen_mixin] [setFullScreen] failed: "_s +
                    windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> MultipleTabMenuController::setFullScreenAndRebuildRebuildMenu(
    bool isFullScreen, std::optional<ExitFullScreenCustomPositionParams> exitFullScreenParams) {
  std::weak_ptr<bool> alive = _alive;
  co_await setFullScreen(isFullScreen, exitFullScreenParams);
  if (alive.expired()) co_return;
  // The menus are rebuilt once the window has settled in its new size; the caller only waits for
  // the switch itself.
  [](MultipleTabMenuController* self, std::weak_ptr<bool> alive) -> QCoro::Task<> {
    co_await vn::toolkit::sleepFor(1000);
    if (!alive.expired()) self->notifyBuildRdMenuList();
  }(this, alive);
}

void MultipleTabMenuController::changeFullScreen(bool isFullScreen) {
  if (_fullScreenProvider == nullptr) return;
  try {
    _fullScreenProvider->setIsFullScreen(isFullScreen);
  } catch (...) {
    VnLogger::info(u"[multiple_tab_screen_mixin] [changeFullScreen] failed to change full screen state to: "_s +
                   (isFullScreen ? u"true"_s : u"false"_s) + u", error: "_s +
                   windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> MultipleTabMenuController::cancelMainWindowAlwaysOnTopIfExitFullScreen() {
  try {
    co_await AppWindowManager::share().sendMessageToMain(u"resotre_always_on_top"_s, QCborMap());
  } catch (...) {
    VnLogger::error(u"[multiple_tab_screen_mixin] [cancelMainWindowAlwaysOnTopIfExitFullScreen] failed: "_s +
                    windowErrorText(std::current_exception()));
  }
}

int MultipleTabMenuController::addFullScreenListener(FullScreenListener listener) {
  const int id = _nextListenerId++;
  _fullScreenListeners.append({id, std::move(listener)});
  return id;
}

void MultipleTabMenuController::removeFullScreenListener(int id) {
  _fullScreenListeners.removeIf([id](const auto& entry) { return entry.first == id; });
}

void MultipleTabMenuController::setMultipleTabBarEnabled(bool enabled) {
  if (_tabBarEnabled == enabled) return;
  _tabBarEnabled = enabled;
  Q_EMIT tabBarEnabledChanged(enabled);
  Q_EMIT changed();
}
