// The layout of a session window: the title bar or the tab strip above the tabs' containers,
// rebuilt from the tab list whenever it changes; containers are kept by key code.

#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "app_sub_window_manger.h"
#include "app_sub_window_tab_bar.h"
#include "app_sub_window_tab_controller_widget.h"
#include "app_sub_window_tab_widget.h"
#include "app_sub_window_widget.h"
#include "app_sut_window_title_bar.h"
#include "app_window_remote_model.h"
#include "multiple_tab_menu_controller.h"
#include "sub_window_utils.h"
#include "sub_window_will_close.h"
#include "tab_visibility_notifier.h"

using namespace Qt::Literals::StringLiterals;

QString AppSubWindowWidget::tabTitle(int index) const {
  const _TabElementData* element =
      _tabMenuController != nullptr && index < _tabMenuController->tabList.size()
          ? &_tabMenuController->tabList.at(index)
          : nullptr;
  if (element != nullptr && !element->title.value_or(QString()).isEmpty()) return *element->title;
  const QString keyCode = _keyCodes.value(index);
  if (!keyCode.contains(u"remoteScreen"_s)) return element != nullptr ? element->title.value_or(QString()) : QString();
  const auto parsed = SubWindowUtils::parseKeyCode(keyCode);
  if (!parsed) return u"--"_s;
  if (!parsed->value(u"remoteId"_s).isEmpty()) return parsed->value(u"remoteId"_s);
  if (!parsed->value(u"fastCode"_s).isEmpty()) return parsed->value(u"fastCode"_s);
  return u"--"_s;
}

void AppSubWindowWidget::build() {
  if (_isReleased) {
    _root->setCurrentWidget(_released);
    if (!_isCloseScheduled) {
      _isCloseScheduled = true;
      std::weak_ptr<bool> alive = _alive;
      QMetaObject::invokeMethod(this, [this, alive] {
        if (!alive.expired()) _closeWindow();
      }, Qt::QueuedConnection);
    }
    return;
  }
  if (_page == nullptr) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!_tabController) {
      _titleBar = new AppSutWindowTitleBar(false, _title, content);
      column->addWidget(_titleBar);
      auto* container = new AppSubWindowTabControllerWidget(_keyCodes.value(0), true, _isSplitScreen,
                                                            _pluginId, _channelId, content);
      container->attachTab(_tabMenuController, _visibilityNotifiers.value(0));
      _containers.append(container);
      column->addWidget(container, 1);
    } else {
      AppSubWindowTabBar::Callbacks callbacks;
      callbacks.onFullScreenChanged = [this](bool on) { onFullScreenChanged(on); };
      callbacks.onMaximizeIfExitFullScreen = [this] { onMaximizeIfExitFullScreen(); };
      callbacks.onStartDraggingIfFullScreen = [this](ExitFullScreenCustomPositionParams params) {
        return onStartDraggingIfFullScreen(params);
      };
      callbacks.onNewTab = [this] { onNewTab(); };
      _tabBar = new AppSubWindowTabBar(std::move(callbacks), content);
      column->addWidget(_tabBar);
      _tabView = new QStackedWidget(content);
      column->addWidget(_tabView, 1);
    }
    _page = new SubWindowWillClose(content, [this] { _onNativeClose(); });
    _root->addWidget(_page);
    _root->addWidget(_released);
  }
  _root->setCurrentWidget(_page);
  rebuildTabs();
}

void AppSubWindowWidget::rebuildTabs() {
  if (_isReleased || _page == nullptr) return;
  const bool fullScreen = _tabMenuController != nullptr && _tabMenuController->isFullScreen();
  if (_titleBar != nullptr) _titleBar->update(fullScreen, _title);
  if (_tabBar == nullptr || _tabView == nullptr) return;
  _tabBar->setFullScreen(fullScreen);
  _tabBar->setVisible(!fullScreen || _tabMenuController->multipleTabBarEnabled());
  // Containers are kept by key code: a session's screen is never rebuilt by a tab change.
  _containers.removeIf([this](const QPointer<AppSubWindowTabControllerWidget>& container) {
    if (container && _keyCodes.contains(container->keyCode())) return false;
    if (container) container->deleteLater();
    return true;
  });
  for (const QString& keyCode : std::as_const(_keyCodes)) {
    const bool exists = std::any_of(_containers.begin(), _containers.end(),
                                    [&](const auto& c) { return c && c->keyCode() == keyCode; });
    if (!exists) {
      auto* container = new AppSubWindowTabControllerWidget(keyCode, false, _isSplitScreen, _pluginId,
                                                            _channelId, _tabView);
      container->attachTab(_tabMenuController, _visibilityNotifiers.value(int(_keyCodes.indexOf(keyCode))));
      _tabView->addWidget(container);
      _containers.append(container);
    }
  }
  const int selected = _tabController ? _tabController->index : 0;
  for (const auto& container : std::as_const(_containers)) {
    if (container && container->keyCode() == _keyCodes.value(selected)) _tabView->setCurrentWidget(container);
  }
  const int menuSelected = _tabMenuController->selectedIndex();
  QList<AppSubWindowTabWidget*> tabs = _tabBar->tabs();
  QList<AppSubWindowTabWidget*> next;
  for (int i = 0; i < _keyCodes.size(); ++i) {
    AppSubWindowTabWidget::Options options;
    options.title = tabTitle(i);
    options.index = i;
    options.selectedIndex = menuSelected;
    const auto model =
        std::dynamic_pointer_cast<AppWindowRemoteModel>(AppSubWindowManger::share().entry(_keyCodes.at(i)));
    options.pluginType = model ? model->pluginType : PluginType::desktop;
    if (i < _tabMenuController->tabList.size()) {
      const _TabElementData& element = _tabMenuController->tabList.at(i);
      options.performanceMode = element.performanceMode;
      if (i == menuSelected) options.networkState = element.networkState;
    }
    options.onClose = [this, i] { closeTab(i); };
    options.onTap = [this, i] { switchTab(i); };
    options.onDisplayMenu = [this, i](double x) { _tabMenuController->resetDisplay(i, x); };
    options.onSignalMenu = [this, i](double x) { _tabMenuController->notifySignalCtrl(i, x); };
    if (i < tabs.size()) {
      tabs.at(i)->update(std::move(options));
      next.append(tabs.at(i));
    } else {
      next.append(new AppSubWindowTabWidget(std::move(options)));
    }
  }
  _tabBar->setTabs(next);
}
