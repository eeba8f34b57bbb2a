#include "app_sub_window_widget.h"

#include <QtWidgets/QStackedLayout>

#include <stdexcept>

#include "app_sub_window_manger.h"
#include "app_sub_window_remote_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "app_window_remote_model.h"
#include "change_full_screen_provider.h"
#include "multiple_tab_menu_controller.h"
#include "provider_scope.h"
#include "remote_session_services.h"
#include "session_track_pages.h"
#include "sub_window_utils.h"
#include "tab_visibility_notifier.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {


std::shared_ptr<AppWindowRemoteModel> remoteModel(const QString& keyCode) {
  return std::dynamic_pointer_cast<AppWindowRemoteModel>(AppSubWindowManger::share().entry(keyCode));
}

// The payload's feature and remote id for a forwarded event; a payload of another shape fails.
std::pair<PluginType, QString> targetOf(const QCborMap& payload) {
  const QCborValue type = payload.value(u"plugin_type"_s);
  const QCborValue remote = payload.value(u"remote_id"_s);
  if (!type.isInteger() || !remote.isString()) {
    throw std::invalid_argument("plugin_type must be an integer and remote_id a text");
  }
  const auto pluginType = SubWindowUtils::pluginTypeAt(type.toInteger());
  if (!pluginType) throw std::invalid_argument("plugin_type is no feature");
  return {*pluginType, remote.toString()};
}

}  // namespace

AppSubWindowWidget::AppSubWindowWidget(vn::toolkit::WindowController* windowController,
                                       QCborMap argument, bool isSplitScreen, qint64 pluginId,
                                       qint64 channelId, QWidget* parent)
    : QWidget(parent),
      _windowController(windowController),
      _argument(std::move(argument)),
      _isSplitScreen(isSplitScreen),
      _pluginId(pluginId),
      _channelId(channelId) {
  _root = new QStackedLayout(this);
  _released = new QWidget(this);
  start();
}

AppSubWindowWidget::~AppSubWindowWidget() {
  *_alive = false;
  vn::toolkit::WindowManagement::instance().removeListener(this);
  if (_tabMenuController != nullptr) _tabMenuController->dispose();
  _resizeTimer.reset();
}

QString AppSubWindowWidget::windowIdText() const {
  if (_windowController != nullptr) return QString::number(_windowController->windowId());
  return AppSubWindowManger::share().windowId().value_or(u"-1"_s);
}

bool AppSubWindowWidget::subWindowIsMore() const {
  const QCborValue more = _argument.value(u"subWindowIsMore"_s);
  if (more.isBool()) return more.toBool();
  if (more.isString()) return more.toString() != u"false"_s;
  return true;
}

QList<TabVisibilityNotifier*> AppSubWindowWidget::visibilityNotifiers() const {
  QList<TabVisibilityNotifier*> list;
  for (const auto& notifier : _visibilityNotifiers) list.append(notifier.data());
  return list;
}

void AppSubWindowWidget::start() {
  vn::toolkit::WindowManagement::instance().addListener(this);
  _ownWindowId = windowIdText();
  auto model = std::make_shared<AppWindowRemoteModel>();
  try {
    *model = AppWindowRemoteModel::fromFullJson(_argument);
  } catch (const std::exception& error) {
    VnLogger::error(u"[app_sub_window_widget] [initState] start data unreadable: "_s +
                    QString::fromUtf8(error.what()));
    *model = AppWindowRemoteModel::fromFullJson(QCborMap{{u"keyCode"_s, _argument.value(u"keyCode"_s)}});
  }
  model->windowId = _ownWindowId;
  AppSubWindowManger::share().initModel(model, _ownWindowId);

  _keyCodes.clear();
  _visibilityNotifiers.clear();
  for (const auto& entry : AppSubWindowManger::share().entries()) {
    if (!std::dynamic_pointer_cast<AppWindowRemoteModel>(entry)) continue;
    _keyCodes.append(entry->keyCode);
    _visibilityNotifiers.append(new TabVisibilityNotifier(this));
  }
  if (!_visibilityNotifiers.isEmpty()) _visibilityNotifiers.first()->onTabShow();
  RemoteSessionServices::instance().setWakeLock(true);
  registerHandlers();
  if (!subWindowIsMore()) {
    _renewTabController(int(_keyCodes.size()), 0);
    AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
    std::weak_ptr<bool> alive = _alive;
    table.addMethodListener(u"addTab"_s, [this, alive](QCborMap payload) -> QCoro::Task<QCborValue> {
      if (alive.expired()) return nullAnswer();
      return _addTab(std::move(payload));
    });
    table.addMethodListener(u"updateTabSignalColor"_s,
                            syncWindowMethod([this, alive](const QCborMap& payload) {
                              if (alive.expired()) return QCborValue(QCborValue::Null);
                              const QCborValue key = payload.value(u"keyCode"_s);
                              if (!key.isString()) throw std::invalid_argument("keyCode must be a text");
                              const QCborValue lit = payload.value(u"signalIsHighLight"_s);
                              const bool on = lit.isBool() ? lit.toBool() : lit.toString() == u"true"_s;
                              AppSubWindowRemoteManger::updateKeyCodeSignalColor(key.toString(), on);
                              rebuildTabs();
                              return QCborValue(QCborValue::Null);
                            }));
  }
  _configurationWindow(_keyCodes.value(0));
  MultTabController::instance().add();
  const QCborValue title = _argument.value(u"title"_s);
  MultipleTabMenuController::Options tabOptions;
  tabOptions.initialTitle = title.isString() ? std::optional<QString>(title.toString()) : std::nullopt;
  tabOptions.subWindowIsMore = subWindowIsMore();
  tabOptions.tabController = [this](int index) {
    _setTabIndex(index);
    build();
  };
  // The window's full-screen notifier, which the session screens and the floating toolbar follow.
  _tabMenuController = new MultipleTabMenuController(ProviderScope::maybeRead<ChangeFullScreenProvider>(),
                                                     _keyCodes.value(0), std::move(tabOptions), this);
  const bool seamlessOff = !_seamlessPath || _seamlessPath->isEmpty();
  _tabMenuController->setMultipleTabBarEnabled(seamlessOff);
  [](AppSubWindowWidget* self, std::weak_ptr<bool> alive, bool allowed) -> QCoro::Task<> {
    const bool moveUp = co_await RemoteSessionServices::instance().isRemoteControlSettingMoveUpShowTitle();
    if (!alive.expired() && self->_tabMenuController != nullptr) {
      self->_tabMenuController->setMultipleTabBarEnabled(moveUp && allowed);
    }
  }(this, _alive, seamlessOff);
  if (!subWindowIsMore()) _tabMenuController->mainViewCallback = this;
  connect(_tabMenuController, &MultipleTabMenuController::changed, this, [this] { rebuildTabs(); });
  build();
}

void AppSubWindowWidget::registerHandlers() {
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  std::weak_ptr<bool> alive = _alive;
  // The handlers are plain functions that hand their values to member coroutines, so no
  // coroutine frame refers to a lambda's captures.
  auto guarded = [this, alive](std::function<QCoro::Task<QCborValue>(AppSubWindowWidget*, QCborMap)> body) {
    return [this, alive, body](QCborMap payload) -> QCoro::Task<QCborValue> {
      if (alive.expired()) return nullAnswer();
      return body(this, std::move(payload));
    };
  };
  table.addMethodListener(u"InnerClosePlugin"_s, guarded([](AppSubWindowWidget* self, QCborMap payload) {
    return self->innerClose(std::move(payload));
  }));
  for (const QString& broadcast : {u"taskBarQuitSeamlessModel"_s, u"refreshTabletGamepadSetting"_s}) {
    table.addMethodListener(broadcast, guarded([broadcast](AppSubWindowWidget* self, QCborMap) {
      return self->broadcastToDesktops(broadcast);
    }));
  }
  struct Forward {
    QString name;
    QString dataKey;
    bool hasResult;
  };
  const QList<Forward> forwards = {
      {u"taskStartSeamlessMode"_s, u"innerMap"_s, false},
      {u"kDesktopConnectGroupKMPermissionChange"_s, u"innerMap"_s, false},
      {u"kAppDesktopVoiceSelfStartChange"_s, u"innerMap"_s, false},
      {u"masterWantChat"_s, u"chatMsg"_s, true},
      {u"splitScreenCloseNotify"_s, u"keyCode"_s, false},
  };
  for (const Forward& item : forwards) {
    const bool booleanDefault = item.name == u"taskStartSeamlessMode"_s || item.hasResult;
    const QCborValue fallback = booleanDefault ? QCborValue(false) : QCborValue(QCborValue::Null);
    table.addMethodListener(item.name, guarded([item, fallback](AppSubWindowWidget* self, QCborMap payload) {
      return self->forward(item.name, std::move(payload), item.dataKey, item.hasResult, fallback);
    }));
  }
}

QCoro::Task<QCborValue> AppSubWindowWidget::nullAnswer() { co_return QCborValue(QCborValue::Null); }

QCoro::Task<QCborValue> AppSubWindowWidget::innerClose(QCborMap payload) {
  co_await _onInnerWidgetClosePlugin(std::move(payload));
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppSubWindowWidget::broadcastToDesktops(QString eventId) {
  for (const auto& [type, remoteId] : desktopSessions()) {
    RemoteSessionServices::instance().emitPluginEvent(false, eventId, type, remoteId, QCborValue());
  }
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppSubWindowWidget::forward(QString eventId, QCborMap payload, QString dataKey,
                                                    bool hasResult, QCborValue defaultValue) {
  const auto [type, remoteId] = targetOf(payload);
  const QCborValue data = payload.value(dataKey);
  const bool textData = dataKey != u"innerMap"_s;
  if ((textData && !data.isString()) || (!textData && !data.isMap())) {
    throw std::invalid_argument(QString(dataKey + u" has the wrong kind"_s).toStdString());
  }
  QCoro::Task<QCborValue> emitted =
      RemoteSessionServices::instance().emitPluginEvent(defaultValue, eventId, type, remoteId, data);
  if (!hasResult) co_return QCborValue(QCborValue::Null);
  co_return co_await std::move(emitted);
}

QList<std::pair<PluginType, QString>> AppSubWindowWidget::desktopSessions() const {
  QList<std::pair<PluginType, QString>> sessions;
  for (const auto& entry : AppSubWindowManger::share().entries()) {
    const auto model = std::dynamic_pointer_cast<AppWindowRemoteModel>(entry);
    if (model && model->pluginType == PluginType::desktop && model->host) {
      sessions.append({PluginType::desktop, model->host->remoteId()});
    }
  }
  return sessions;
}

void AppSubWindowWidget::_configurationWindow(const QString& keyCode) {
  const auto model = remoteModel(keyCode);
  if (!model) return;
  _pluginType = model->pluginType;
  _title = model->title;
  _seamlessPath = model->seamlessPath;
  if (_windowController != nullptr) {
    [](vn::toolkit::WindowController controller, QString title) -> QCoro::Task<> {
      try {
        co_await controller.setTitle(title);
      } catch (...) {
      }
    }(*_windowController, _title);
  }
}

QCoro::Task<QCborValue> AppSubWindowWidget::_addTab(QCborMap payload) {
  auto model = std::make_shared<AppWindowRemoteModel>(AppWindowRemoteModel::fromFullJson(payload));
  const QString keyCode = model->keyCode;
  if (AppSubWindowManger::share().contains(keyCode)) {
    std::weak_ptr<bool> alive = _alive;
    _timers.push_back(vn::toolkit::singleShot(200, [this, alive, keyCode] {
      if (alive.expired()) return;
      const qsizetype index = _keyCodes.indexOf(keyCode);
      if (index < 0) return;
      _switchTab(int(index));
      if (auto notifier = _visibilityNotifiers.value(index)) notifier->requestRefresh();
    }));
    co_return QCborValue(QCborValue::Null);
  }
  _prepareAddTab();
  AppSubWindowManger::share().initModel(model, _ownWindowId);
  _keyCodes.append(keyCode);
  _visibilityNotifiers.append(new TabVisibilityNotifier(this));
  const int current = _tabController ? _tabController->index : 0;
  _renewTabController(int(_keyCodes.size()), current);
  _setTabIndex(int(_keyCodes.size()) - 1);
  _tabMenuController->addTab(keyCode, model->title);
  MultTabController::instance().add();
  build();
  co_return QCborValue(QCborValue::Null);
}

void AppSubWindowWidget::_prepareAddTab() {
  if (!_isClosingTab) return;
  RemoteSessionServices::instance().dismissQuitDialog(this);
  _quitDismissed = true;
  _isClosingTab = false;
}

void AppSubWindowWidget::switchTab(int index) {
  if (_tabMenuController != nullptr && index != _tabMenuController->selectedIndex()) _switchTab(index);
}

void AppSubWindowWidget::_switchTab(int index) {
  _tabMenuController->switchTab(index);
  _setTabIndex(index);
  build();
}

void AppSubWindowWidget::_renewTabController(int length, int initialIndex) {
  _tabController = TabController{length, std::max(0, initialIndex)};
}

void AppSubWindowWidget::_setTabIndex(int index) {
  if (!_tabController || _tabIndexChanging) return;
  const int previous = _tabController->index;
  _tabController->index = index;
  if (previous != index) _handleTabChanged(previous, index);
}

void AppSubWindowWidget::_handleTabChanged(int previous, int current) {
  _tabIndexChanging = true;
  if (auto notifier = _visibilityNotifiers.value(previous)) notifier->onTabHide();
  if (auto notifier = _visibilityNotifiers.value(current)) notifier->onTabShow();
  _tabIndexChanging = false;
}

QCoro::Task<> AppSubWindowWidget::_onInnerWidgetClosePlugin(QCborMap payload) {
  const QCborValue remote = payload.value(u"remoteId"_s);
  const QCborValue type = payload.value(u"pluginType"_s);
  const QString remoteId = remote.isString() ? remote.toString() : QString();
  const std::optional<PluginType> pluginType =
      type.isInteger() ? SubWindowUtils::pluginTypeAt(type.toInteger()) : std::nullopt;
  if (remoteId.isEmpty() || !pluginType) {
    closeTab();
    co_return;
  }
  const QCborValue instance = payload.value(u"instanceId"_s);
  const QString instanceText =
      instance.isUndefined() || instance.isNull() ? QString() : windowValueText(instance);
  const QString keyCode = SubWindowUtils::makeVornRemoteDesktopKeyCode(
      remoteId, pluginType, instanceText.isEmpty() ? std::nullopt : std::optional<QString>(instanceText));
  const qsizetype index = _keyCodes.indexOf(keyCode);
  if (index >= 0) closeTab(int(index));
}

void AppSubWindowWidget::_onSize() {
  if (_isClosingAll) return;
  std::weak_ptr<bool> alive = _alive;
  _resizeTimer = vn::toolkit::singleShot(500, [this, alive] {
    if (alive.expired()) return;
    for (const auto& [type, remoteId] : desktopSessions()) {
      RemoteSessionServices::instance().emitPluginEvent(false, u"RemotePluginWindowOnSize"_s, type,
                                                        remoteId, QCborValue());
    }
  });
}

void AppSubWindowWidget::_showOrHideCurrentTab(bool show) {
  const int current = _tabController ? _tabController->index : 0;
  if (auto notifier = _visibilityNotifiers.value(current)) show ? notifier->onTabShow() : notifier->onTabHide();
}

void AppSubWindowWidget::onWindowMinimize() { _showOrHideCurrentTab(false); }
void AppSubWindowWidget::onWindowRestore() { _showOrHideCurrentTab(true); }
void AppSubWindowWidget::onWindowMaximize() {
  _showOrHideCurrentTab(true);
  _onSize();
}
void AppSubWindowWidget::onWindowUnmaximize() { _onSize(); }
void AppSubWindowWidget::onWindowMove() { _onSize(); }
void AppSubWindowWidget::onWindowResize() { _onSize(); }

void AppSubWindowWidget::onFullScreenChanged(bool isFullScreen) {
  _tabMenuController->setFullScreenAndRebuildRebuildMenu(isFullScreen);
  RemoteSessionServices::instance().sendDataAnalysisEvent(
      tabStripTrackPage(), isFullScreen ? u"全屏"_s : u"退出全屏"_s, QString());
  build();
}

void AppSubWindowWidget::onMaximizeIfExitFullScreen() {
  RemoteSessionServices::instance().sendDataAnalysisEvent(tabStripTrackPage(), u"最大化"_s, QString());
  ExitFullScreenCustomPositionParams params;
  params.toMaximize = true;
  _tabMenuController->setFullScreenAndRebuildRebuildMenu(false, params);
  build();
}

QCoro::Task<> AppSubWindowWidget::onStartDraggingIfFullScreen(ExitFullScreenCustomPositionParams params) {
  co_await _tabMenuController->setFullScreenAndRebuildRebuildMenu(false, params);
  build();
}

void AppSubWindowWidget::onNewTab() {
  [](AppSubWindowWidget* self, std::weak_ptr<bool> alive, bool fullScreen) -> QCoro::Task<> {
    try {
      const QCborValue reply = co_await AppWindowManager::share().sendMessageToMain(
          u"remote_new_tab"_s, cborMap(u"isFullScreen"_s, fullScreen));
      if (!alive.expired()) self->_tabMenuController->isMainWindowTopForFullScreen = reply.isBool() && reply.toBool();
    } catch (...) {
      VnLogger::error(u"[app_sub_window_widget] [onNewTab] failed: "_s +
                      windowErrorText(std::current_exception()));
    }
  }(this, _alive, _tabMenuController->isFullScreen());
}
