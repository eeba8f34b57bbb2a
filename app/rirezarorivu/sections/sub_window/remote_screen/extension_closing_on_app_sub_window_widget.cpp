// The closing of a session window: one tab, or the whole window with the release of every
// session before the native window goes.

#include "app_sub_window_manger.h"
#include "app_sub_window_widget.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "bounded_wait.h"
#include "multiple_tab_menu_controller.h"
#include "remote_session_services.h"
#include "session_track_pages.h"
#include "sub_window_utils.h"
#include "tab_visibility_notifier.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kReleaseBoundMs = 10000;
constexpr qint64 kCloseBoundMs = 1500;

QCoro::Task<> sendLoggerMessage(QString level, QString message) {
  try {
    co_await AppWindowManager::share().sendMessageToMain(
        u"methodLoggerMessage"_s, cborMap(u"loggerLevel"_s, level, u"loggerMessage"_s, message));
  } catch (...) {
    VnLogger::error(message);
  }
}

}  // namespace

QString AppSubWindowWidget::keyCodeList() const { return u"["_s + _keyCodes.join(u", "_s) + u"]"_s; }

void AppSubWindowWidget::closeTab(std::optional<int> index) {
  if (_isClosingAll || _isReleased || _isClosingTab) return;
  closeTabAsync(index);
}

void AppSubWindowWidget::onCloseCurrentTab() {
  const int selected = _tabMenuController != nullptr ? _tabMenuController->selectedIndex() : -1;
  if (selected >= 0 && selected < _tabMenuController->tabList.size()) closeTab(selected);
}

void AppSubWindowWidget::_onNativeClose() { closeTab(); }

QCoro::Task<> AppSubWindowWidget::closeTabAsync(std::optional<int> index) {
  std::weak_ptr<bool> alive = _alive;
  _isClosingTab = true;
  _quitDismissed = false;
  const bool closeAll = !index.has_value();
  const int current = _tabController ? _tabController->index : 0;
  if (auto notifier = _visibilityNotifiers.value(current)) notifier->onTabHide();

  const QList<_TabElementData>& elements = _tabMenuController->tabList;
  const _TabElementData* element = index && *index < elements.size() ? &elements.at(*index) : nullptr;
  bool goOn = true;
  if (!closeAll && element != nullptr && !element->isConnected) {
    goOn = true;
  } else if (closeAll && elements.size() == 1 && !elements.first().isConnected) {
    goOn = true;
  } else {
    const std::optional<QString> hostName = closeAll || element == nullptr ? std::nullopt : element->pcName;
    goOn = co_await _showQuitDialog(closeAll, hostName, closeAll ? -1 : *index);
  }
  if (alive.expired()) co_return;
  if (_quitDismissed) goOn = false;  // an "addTab" dismissed the dialog as cancelled

  if (!goOn) {
    if (auto notifier = _visibilityNotifiers.value(_tabController ? _tabController->index : 0)) {
      notifier->onTabShow();
    }
  } else if (closeAll || (*index == 0 && _keyCodes.size() == 1)) {
    _closeAll();
  } else {
    const int i = *index;
    const int neighbour = i + 1 < _keyCodes.size() ? i + 1 : i - 1;
    switchTab(neighbour);
    // The tab goes after the next frame, once its neighbour shows.
    QMetaObject::invokeMethod(this, [this, alive, i] {
      if (!alive.expired()) _closeTab(i);
    }, Qt::QueuedConnection);
  }
  _isClosingTab = false;
}

QCoro::Task<bool> AppSubWindowWidget::_showQuitDialog(bool isCloseAll, std::optional<QString> hostName,
                                                      int beforeShowIndex) {
  std::weak_ptr<bool> alive = _alive;
  RemoteSessionServices::QuitDialogRequest request;
  request.context = this;
  request.noDialog = [this, alive] { return !alive.expired() && !_tabMenuController->closeConfirm(); };
  request.isCloseAll = isCloseAll;
  request.hostName = hostName;
  if (beforeShowIndex >= 0) {
    request.beforeShow = [this, alive, beforeShowIndex](PluginType) {
      if (!alive.expired()) switchTab(beforeShowIndex);
    };
  }
  request.neverAsk = [this, alive] {
    if (alive.expired()) return;
    _tabMenuController->setQuitNeverAsk(true);
    _tabMenuController->savePropertyData();
  };
  request.neverAskToggled = [this, alive](bool) {
    if (!alive.expired()) _handleQuitDialogTrackEvent(u"不再提示"_s);
  };
  request.pluginType = _pluginType;
  request.subWindowIsMore = subWindowIsMore();
  // The no-dialog test is answered here too, so a switched-off confirmation never asks.
  std::optional<int> result = 10;
  if (!request.noDialog()) result = co_await RemoteSessionServices::instance().showQuitDialog(std::move(request));
  if (alive.expired()) co_return false;
  RemoteSessionServices& services = RemoteSessionServices::instance();
  const bool desktop = _pluginType == PluginType::desktop;
  if (!result && desktop) {
    services.sendDataAnalysisEvent(tabStripTrackPage(), u"结束远控"_s, u"右上角关闭"_s);
    co_return false;
  }
  if (result == 10 && desktop) {
    services.sendDataAnalysisEvent(tabStripTrackPage(), u"结束远控"_s, QString());
    co_return true;
  }
  const bool goOn = result == 1 || result == 2 || result == 10;
  _handleQuitDialogTrackEvent(goOn ? u"确定"_s : u"取消"_s);
  co_return goOn;
}

void AppSubWindowWidget::_handleQuitDialogTrackEvent(const QString& value) {
  RemoteSessionServices& services = RemoteSessionServices::instance();
  if (_pluginType == PluginType::file) {
    services.sendDataAnalysisEvent(u"远程文件"_s, u"结束远程文件提示"_s, value);
  } else if (_pluginType == PluginType::extendScreen) {
    services.sendDataAnalysisEvent(tabStripTrackPage(), u"单个副屏_结束"_s, value);
  } else {
    services.sendDataAnalysisEvent(tabStripTrackPage(), u"结束远控"_s, value);
  }
}

QCoro::Task<> AppSubWindowWidget::_closeTab(int index) {
  if (index < 0 || index >= _keyCodes.size()) co_return;
  const QString keyCode = _keyCodes.at(index);
  AppWindowManager::share().sendMessageToMain(u"removeTab"_s, cborMap(u"keyCode"_s, keyCode));
  AppSubWindowManger::share().removeKeyCode(keyCode);
  _syncReleaseResource(keyCode);
  _keyCodes.removeAt(index);
  if (auto notifier = _visibilityNotifiers.takeAt(index)) notifier->deleteLater();
  _tabMenuController->remove(keyCode);
  MultTabController::instance().remove();
  _renewTabController(int(_keyCodes.size()), std::max(0, _tabMenuController->selectedIndex()));
  if (_tabMenuController->selectedIndex() >= 0) {
    if (auto notifier = _visibilityNotifiers.value(_tabMenuController->selectedIndex())) notifier->onTabShow();
  }
  build();
}

QCoro::Task<> AppSubWindowWidget::_syncReleaseResource(QString keyCode) {
  const auto parsed = SubWindowUtils::parseKeyCode(keyCode);
  if (!parsed || !parsed->isRemoteScreen()) co_return;
  const QString remoteId = parsed->value(u"remoteId"_s);
  const QString typeText = parsed->value(u"pluginType"_s);
  if (remoteId.isEmpty() || typeText.isEmpty()) co_return;
  bool ok = false;
  const int index = typeText.toInt(&ok);
  const auto type = SubWindowUtils::pluginTypeAt(ok ? index : 0);
  if (!type) co_return;
  co_await RemoteSessionServices::instance().emitPluginEvent(QCborValue(QCborValue::Null),
                                                             u"SyncReleaseResource"_s, *type, remoteId,
                                                             QCborValue());
}

void AppSubWindowWidget::_closeAll() {
  if (_isClosingAll) return;
  _isClosingAll = true;
  VnLogger::info(u"[app_sub_window_widget][_closeAll] entry(keycodes:"_s + keyCodeList() +
                 u" windowid:"_s + _ownWindowId + u")"_s);
  if (_isSplitScreen) _notifyMainWindowSplitScreenClosed();
  if (_windowController != nullptr) {
    [](vn::toolkit::WindowController controller) -> QCoro::Task<> {
      try {
        co_await controller.hideAtOnce();
      } catch (...) {
      }
    }(*_windowController);
  }
  _syncRelease();
  VnLogger::info(u"[app_sub_window_widget][_closeAll] leave(keycodes:"_s + keyCodeList() +
                 u" windowid:"_s + _ownWindowId + u")"_s);
}

QCoro::Task<> AppSubWindowWidget::_syncRelease() {
  std::weak_ptr<bool> alive = _alive;
  _isClosingAll = true;
  MultTabController::instance().clear();
  const QString windowId = _ownWindowId;
  VnLogger::info(u"[app_sub_window_widget][_syncRelease] entry(keycodes:"_s + keyCodeList() +
                 u" windowid:"_s + windowId + u")"_s);
  try {
    co_await AppWindowCreateManager::share().closeWindowRemoveData(windowId);
  } catch (...) {
    VnLogger::error(u"[app_sub_window_widget][_syncRelease] registry removal failed: "_s +
                    windowErrorText(std::current_exception()));
  }
  co_await RemoteSessionServices::instance().setWakeLock(false);
  if (!alive.expired()) co_await _tabMenuController->disposeAsync();
  if (alive.expired()) co_return;
  const QStringList keyCodes = _keyCodes;  // the loop works on its own copy
  for (const QString& keyCode : keyCodes) {
    AppSubWindowManger::share().removeKeyCode(keyCode);
    // A session that never answers must not keep the hidden window and its connection alive.
    const BoundedWaitResult released = co_await awaitWithin(_syncReleaseResource(keyCode), kReleaseBoundMs);
    if (released.timedOut) {
      co_await sendLoggerMessage(u"error"_s, u"[app_sub_window_widget][_syncRelease] release timeout(keycode:"_s +
                                                 keyCode + u" windowid:"_s + windowId + u")"_s);
    }
    if (alive.expired()) co_return;
  }
  _keyCodes.clear();
  for (const auto& notifier : std::as_const(_visibilityNotifiers)) {
    if (notifier) notifier->deleteLater();
  }
  _visibilityNotifiers.clear();
  _tabController.reset();
  _resizeTimer.reset();
  if (isVisible() || parentWidget() != nullptr) {
    _isReleased = true;
    build();
  } else {
    _isReleased = true;
    _isCloseScheduled = true;
    _timers.push_back(vn::toolkit::singleShot(2000, [this, alive] {
      if (!alive.expired()) _closeWindow();
    }));
  }
  VnLogger::info(u"[app_sub_window_widget][_syncRelease] leave(windowid:"_s + windowId + u")"_s);
}

QCoro::Task<> AppSubWindowWidget::_closeWindow() {
  std::weak_ptr<bool> alive = _alive;
  _isClosingAll = true;
  const QString windowId = _ownWindowId;
  co_await sendLoggerMessage(u"info"_s, u"[app_sub_window_widget][_closeWindow] entry(windowid:"_s + windowId + u")"_s);
  if (alive.expired()) co_return;
  _tabMenuController->dispose();
  co_await vn::toolkit::sleepFor(1000);
  if (alive.expired() || _windowController == nullptr) co_return;
  const vn::toolkit::WindowController controller = *_windowController;
  BoundedWaitResult first = co_await awaitWithin(vn::toolkit::WindowController(controller).close(), kCloseBoundMs);
  if (!first.timedOut && !first.error) co_return;
  const QString what = first.timedOut ? u"close timeout"_s : u"close failed"_s;
  co_await sendLoggerMessage(u"error"_s, u"[app_sub_window_widget][_closeWindow] "_s + what + u"(windowid:"_s +
                                             windowId + u") err:"_s +
                                             first.error.value_or(u"TimeoutException"_s) + u", retry once"_s);
  co_await vn::toolkit::sleepFor(200);
  BoundedWaitResult second = co_await awaitWithin(vn::toolkit::WindowController(controller).close(), kCloseBoundMs);
  if (!second.timedOut && !second.error) co_return;
  co_await sendLoggerMessage(u"error"_s, u"[app_sub_window_widget][_closeWindow] retry close failed(windowid:"_s +
                                             windowId + u") err:"_s +
                                             second.error.value_or(u"TimeoutException"_s));
}

QCoro::Task<> AppSubWindowWidget::_notifyMainWindowSplitScreenClosed() {
  try {
    const QString key = !_keyCodes.isEmpty() ? _keyCodes.first() : windowValueText(_argument.value(u"keyCode"_s));
    if (key.isEmpty()) co_return;
    const QString mainWindowId =
        SubWindowUtils::extractMainWindowIdFromVornRemoteSplitScreenKeyCode(key).value_or(QString());
    if (mainWindowId.isEmpty()) co_return;
    co_await AppWindowManager::share().sendMessageToSub(
        u"splitScreenCloseNotify"_s, mainWindowId,
        cborMap(u"keyCode"_s, key, u"plugin_type"_s, _pluginType ? int(*_pluginType) : 0, u"remote_id"_s,
                SubWindowUtils::extractRemoteIdFromVornRemoteSplitScreenKeyCode(key).value_or(QString())));
  } catch (...) {
    VnLogger::error(u"[app_sub_window_widget][_notifyMainWindowSplitScreenClosed] error: "_s +
                    windowErrorText(std::current_exception()));
  }
}
