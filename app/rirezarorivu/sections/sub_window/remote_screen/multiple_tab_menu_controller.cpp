#include "multiple_tab_menu_controller.h"

#include <algorithm>

#include "app_sub_window_manger.h"
#include "change_full_screen_provider.h"
#include "multi_window.h"
#include "uikit_plugin_texture.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The engine's window id as the window host knows it: -1 without one, 0 when it is not a number.
qint64 tabControllerWindowId() {
  const std::optional<QString> id = AppSubWindowManger::share().windowId();
  if (!id) return -1;
  bool ok = false;
  const qint64 value = id->toLongLong(&ok);
  return ok ? value : 0;
}

QCoro::Task<> setTabWindowTitle(QString title) {
  try {
    UikitPluginTexture texture;
    co_await texture.setTitle(title);
  } catch (...) {
    VnLogger::warning(u"[multiple_tab_controller] [_switchTab] texture title failed: "_s +
                      windowErrorText(std::current_exception()));
  }
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) co_return;
  try {
    vn::toolkit::WindowController controller(*host, tabControllerWindowId());
    co_await controller.setTitle(title);
  } catch (...) {
    VnLogger::warning(u"[multiple_tab_controller] [_switchTab] window title failed: "_s +
                      windowErrorText(std::current_exception()));
  }
}

}  // namespace

void _TabElementData::disconnect() {
  displayMenuData.reset();
  securityMenuData.reset();
  performanceMode.reset();
  enablePrivacyScreen = false;
  networkState.reset();
  callback = nullptr;
}

MultipleTabMenuController::MultipleTabMenuController(ChangeFullScreenProvider* fullScreenProvider,
                                                     const QString& initialKeyCode, Options options,
                                                     QObject* parent)
    : QObject(parent),
      _fullScreenProvider(fullScreenProvider),
      _tabController(std::move(options.tabController)),
      _subWindowIsMore(options.subWindowIsMore),
      _supportMultipleTab(options.supportMultipleTab) {
  VnLogger::debug(u"initialKeyCodeId:"_s + initialKeyCode);
  addTab(initialKeyCode, options.initialTitle);
  initHotKeyAll();
  initGlobalPropertyData();
  registerDeviceInfoListener();
}

MultipleTabMenuController::~MultipleTabMenuController() = default;

_TabElementData* MultipleTabMenuController::element(const QString& keyCode) {
  for (_TabElementData& tab : tabList) {
    if (tab.keyCode == keyCode) return &tab;
  }
  return nullptr;
}

MultipleTabSession* MultipleTabMenuController::currentSession() const {
  return dynamic_cast<MultipleTabSession*>(currentCallback.data());
}

void MultipleTabMenuController::addTab(const QString& keyCode, const std::optional<QString>& title) {
  const int previous = int(tabList.size());
  _TabElementData tab;
  tab.keyCode = keyCode;
  tab.title = title;
  tabList.append(std::move(tab));
  switchTab(previous);
}

void MultipleTabMenuController::switchTab(int index) {
  if (index == _selectedIndex) return;
  _switchTab(index);
}

void MultipleTabMenuController::_switchTab(int index) {
  if (index < 0 || index >= tabList.size()) return;
  _selectedIndex = index;
  currentCallback = tabList.at(index).callback;
  notifySignalCtrl(index, std::nullopt);
  setTabWindowTitle(tabList.at(index).title.value_or(QString()));
}

bool MultipleTabMenuController::changeTab(int index) {
  if (index < 0 || index >= tabList.size() || index == _selectedIndex) return false;
  _switchTab(index);
  if (_tabController) _tabController(index);
  Q_EMIT changed();
  return true;
}

void MultipleTabMenuController::setTitle(const QString& keyCode, const std::optional<QString>& title) {
  _TabElementData* tab = element(keyCode);
  if (tab == nullptr) return;
  tab->title = title;
  Q_EMIT changed();
}

std::optional<QString> MultipleTabMenuController::getTitleByKeyCode(const QString& keyCode) const {
  for (const _TabElementData& tab : tabList) {
    if (tab.keyCode == keyCode) return tab.title;
  }
  return std::nullopt;
}

void MultipleTabMenuController::setCallback(const QString& keyCode, QObject* viewModel) {
  _TabElementData* tab = element(keyCode);
  if (tab == nullptr) return;
  tab->callback = viewModel;
  if (isSelected(keyCode)) currentCallback = viewModel;
}

void MultipleTabMenuController::setIsFastCodeConnect(const QString& keyCode, bool value) {
  if (_TabElementData* tab = element(keyCode)) tab->isFastCodeConnect = value;
}

bool MultipleTabMenuController::isSelected(const QString& keyCode) const {
  if (_selectedIndex < 0 || _selectedIndex >= tabList.size()) return false;
  return tabList.at(_selectedIndex).keyCode == keyCode;
}

void MultipleTabMenuController::updateSelectedNetworkState(int level) {
  if (_selectedIndex < 0 || _selectedIndex >= tabList.size()) return;
  tabList[_selectedIndex].networkState = level;
  Q_EMIT changed();
}

std::optional<int> MultipleTabMenuController::getSelectedNetworkStateValue() const {
  if (_selectedIndex < 0 || _selectedIndex >= tabList.size()) return std::nullopt;
  return tabList.at(_selectedIndex).networkState;
}

void MultipleTabMenuController::remove(const QString& keyCode) {
  const auto at = std::find_if(tabList.begin(), tabList.end(),
                               [&](const _TabElementData& tab) { return tab.keyCode == keyCode; });
  if (at == tabList.end()) return;
  const int index = int(at - tabList.begin());
  tabList.removeAt(index);
  // The menu type stays: the bar opens the same kind of menu on the next tab it is shown for.
  if (displayedKeyCode == keyCode) displayedKeyCode.reset();
  if (_selectedIndex == index) {
    _selectedIndex = std::min(index, int(tabList.size()) - 1);
  } else if (index < _selectedIndex) {
    --_selectedIndex;
  }
  currentCallback = _selectedIndex >= 0 ? tabList.at(_selectedIndex).callback : QPointer<QObject>();
  Q_EMIT changed();
}

void MultipleTabMenuController::setConnectStatus(const QString& keyCode, bool connected,
                                                 std::optional<int> errorCode, PluginState state) {
  _TabElementData* tab = element(keyCode);
  if (tab == nullptr) return;
  tab->isConnected = connected;
  tab->errorCode = errorCode;
  if (state == PluginState::disconnect) {
    tab->disconnect();
    if (isSelected(keyCode)) currentCallback = nullptr;
  }
  Q_EMIT changed();
}

void MultipleTabMenuController::dispose() {
  if (_isDisposed) return;
  _tabController = nullptr;
  _selectedIndex = -1;
  displayedKeyCode.reset();
  tabList.clear();
  currentCallback = nullptr;
  _isDisposed = true;
}
