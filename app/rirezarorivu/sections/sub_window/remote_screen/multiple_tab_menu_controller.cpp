#include "multiple_tab_menu_controller.h"

#include "app_sub_window_manger.h"
#include "app_window_manager.h"
#include "multi_window.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<vn::toolkit::WindowController> ownWindow() {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) return std::nullopt;
  bool ok = false;
  const qint64 id = AppSubWindowManger::share().windowId().value_or(QString()).toLongLong(&ok);
  if (!ok) return std::nullopt;
  return vn::toolkit::WindowController(*host, id);
}

}  // namespace

MultipleTabMenuController::MultipleTabMenuController(const QString& initialKeyCode,
                                                     std::optional<QString> initialTitle,
                                                     bool subWindowIsMore, QObject* parent)
    : QObject(parent), _subWindowIsMore(subWindowIsMore) {
  _tabs.append(TabMenuElement{initialKeyCode, initialTitle.value_or(QString())});
  _selectedIndex = 0;
}

TabMenuElement* MultipleTabMenuController::element(const QString& keyCode) {
  for (TabMenuElement& tab : _tabs) {
    if (tab.keyCode == keyCode) return &tab;
  }
  return nullptr;
}

void MultipleTabMenuController::addTab(const QString& keyCode, const QString& title) {
  _tabs.append(TabMenuElement{keyCode, title});
  _selectedIndex = int(_tabs.size()) - 1;
  Q_EMIT changed();
}

void MultipleTabMenuController::remove(const QString& keyCode) {
  const auto at = std::find_if(_tabs.begin(), _tabs.end(),
                               [&](const TabMenuElement& tab) { return tab.keyCode == keyCode; });
  if (at == _tabs.end()) return;
  const int index = int(at - _tabs.begin());
  _tabs.removeAt(index);
  if (_selectedIndex == index) {
    _selectedIndex = _tabs.isEmpty() ? -1 : std::min(index, int(_tabs.size()) - 1);
  } else if (_selectedIndex > index) {
    --_selectedIndex;
  }
  Q_EMIT changed();
}

void MultipleTabMenuController::switchTab(int index) {
  if (index == _selectedIndex || index < 0 || index >= _tabs.size()) return;
  _selectedIndex = index;
  if (auto window = ownWindow()) {
    [](vn::toolkit::WindowController controller, QString title) -> QCoro::Task<> {
      try {
        co_await controller.setTitle(title);
      } catch (...) {
      }
    }(*window, _tabs.at(index).title);
  }
  Q_EMIT changed();
}

void MultipleTabMenuController::setConnected(const QString& keyCode, bool connected) {
  if (TabMenuElement* tab = element(keyCode)) {
    tab->connected = connected;
    Q_EMIT changed();
  }
}

void MultipleTabMenuController::setMultipleTabBarEnabled(bool enabled) {
  if (_multipleTabBarEnabled == enabled) return;
  _multipleTabBarEnabled = enabled;
  Q_EMIT changed();
}

QCoro::Task<> MultipleTabMenuController::setFullScreenAndRebuildRebuildMenu(
    bool isFullScreen, std::optional<ExitFullScreenCustomPositionParams> exitFullScreenParams) {
  _isFullScreen = isFullScreen;
  Q_EMIT changed();
  auto window = ownWindow();
  if (!window) co_return;
  try {
    if (!isFullScreen && exitFullScreenParams) {
      vn::toolkit::ExitFullScreenPosition position;
      position.top = exitFullScreenParams->top;
      position.left = exitFullScreenParams->left;
      position.right = exitFullScreenParams->right;
      position.marginRight = exitFullScreenParams->marginRight;
      position.toMaximize = exitFullScreenParams->toMaximize;
      co_await window->exitFullScreen(position);
    } else {
      co_await window->setFullScreen(isFullScreen, true);
    }
    if (!isFullScreen && mainWindowAlwaysOnTop) {
      mainWindowAlwaysOnTop = false;
      co_await AppWindowManager::share().sendMessageToMain(u"resotre_always_on_top"_s);
    }
  } catch (...) {
    VnLogger::error(u"[multiple_tab_menu_controller] [setFullScreenAndRebuildRebuildMenu] failed: "_s +
                    windowErrorText(std::current_exception()));
  }
}

void MultipleTabMenuController::setQuitNeverAsk(bool neverAsk) {
  if (neverAsk) _closeConfirm = false;
}

QCoro::Task<> MultipleTabMenuController::disposeAsync() {
  if (saveCloseConfirm) co_await saveCloseConfirm(_closeConfirm);
}

void MultipleTabMenuController::dispose() {
  if (_disposed) return;
  _disposed = true;
  _tabs.clear();
  _selectedIndex = -1;
}

void MultipleTabMenuController::resetDisplay(int index, double x) {
  VnLogger::debug(u"[multiple_tab_menu_controller] [resetDisplay] tab "_s + QString::number(index) +
                  u" at "_s + QString::number(x));
}

void MultipleTabMenuController::notifySignalCtrl(int index, std::optional<double> x) {
  VnLogger::debug(u"[multiple_tab_menu_controller] [notifySignalCtrl] tab "_s + QString::number(index) +
                  u" at "_s + (x ? QString::number(*x) : u"none"_s));
}
