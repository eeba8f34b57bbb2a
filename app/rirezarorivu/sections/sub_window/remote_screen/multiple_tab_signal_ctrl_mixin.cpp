// The tab bar's menus and network-signal pop-ups of a session window.
#include "multiple_tab_menu_controller.h"
#include "time_source.h"

void MultipleTabMenuController::resetDisplay(int index, double offset, MultipleTabMenuType menuType) {
  if (index < 0 || index >= tabList.size()) return;
  resetDisplayKeyCodeId(tabList.at(index).keyCode, offset, menuType);
}

void MultipleTabMenuController::resetDisplayKeyCodeId(const QString& keyCode, double offset,
                                                      MultipleTabMenuType menuType) {
  if (displayedKeyCode == keyCode && displayedMenuType == menuType && displayedMenuOffset == offset) return;
  if (element(keyCode) == nullptr) return;
  displayedKeyCode = keyCode;
  displayedMenuType = menuType;
  displayedMenuOffset = offset;
  notifySignalCtrlInternal(std::nullopt);
  Q_EMIT changed();
}

bool MultipleTabMenuController::isDisplayed(const QString& keyCode) const {
  return displayedMenuType.has_value() && displayedKeyCode == keyCode;
}

std::shared_ptr<BubbleMenuItemModel> MultipleTabMenuController::getMenuData(const QString& keyCode) const {
  if (!displayedMenuType) return nullptr;
  for (const _TabElementData& tab : tabList) {
    if (tab.keyCode != keyCode) continue;
    return *displayedMenuType == MultipleTabMenuType::desktop ? tab.displayMenuData : tab.securityMenuData;
  }
  return nullptr;
}

void MultipleTabMenuController::fillRemoteMenuData(const QString& keyCode,
                                                   std::shared_ptr<BubbleMenuItemModel> displayMenu,
                                                   std::optional<QString> pcName,
                                                   std::optional<PerformanceModeLabel> performanceMode,
                                                   bool enablePrivacyScreen,
                                                   std::shared_ptr<BubbleMenuItemModel> securityMenu) {
  _TabElementData* tab = element(keyCode);
  if (tab == nullptr) return;
  tab->displayMenuData = std::move(displayMenu);
  tab->pcName = std::move(pcName);
  tab->performanceMode = std::move(performanceMode);
  tab->enablePrivacyScreen = enablePrivacyScreen;
  tab->securityMenuData = std::move(securityMenu);
  // The sessions fill their menus in bursts; the bar rebuilds once they are done.
  [](MultipleTabMenuController* self, std::weak_ptr<bool> alive) -> QCoro::Task<> {
    co_await vn::toolkit::sleepFor(200);
    if (!alive.expired() && !self->_isDisposed) Q_EMIT self->changed();
  }(this, _alive);
}

void MultipleTabMenuController::dismissDisplayMenu() {
  displayedKeyCode.reset();
  displayedMenuType.reset();
  Q_EMIT changed();
}

void MultipleTabMenuController::addSignalCtrlCallback(const QString& keyCode, SignalCtrlCallback callback) {
  _signalCtrlCallbacks[keyCode] = std::move(callback);
}

void MultipleTabMenuController::removeSignalCtrlCallback(const QString& keyCode) {
  _signalCtrlCallbacks.erase(keyCode);
}

void MultipleTabMenuController::notifySignalCtrl(int index, std::optional<double> offset) {
  if (index < 0 || index >= tabList.size()) return;
  const auto found = _signalCtrlCallbacks.find(tabList.at(index).keyCode);
  if (found != _signalCtrlCallbacks.end() && found->second) found->second(offset);
  if (offset) dismissDisplayMenu();
}

void MultipleTabMenuController::notifySignalCtrlInternal(std::optional<double> offset) {
  // A copy: a callback may drop its own registration.
  const std::map<QString, SignalCtrlCallback> callbacks = _signalCtrlCallbacks;
  for (const auto& [keyCode, callback] : callbacks) {
    if (callback) callback(offset);
  }
}
