#include "tab_visibility_notifier.h"

#include "app_sub_window_manger.h"
#include "multi_window.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

void TabVisibilityNotifier::onTabShow() {
  if (_isVisible) return;
  _isVisible = true;
  if (_enableHookKeybord) setWindowsCanHook(true);
  Q_EMIT changed();
}

void TabVisibilityNotifier::onTabHide() {
  if (!_isVisible) return;
  _isVisible = false;
  setWindowsCanHook(false);
  Q_EMIT changed();
}

void TabVisibilityNotifier::setEnableHookKeybord(bool value) {
  _enableHookKeybord = value;
  if (!value) {
    setWindowsCanHook(false);
  } else if (_isVisible) {
    setWindowsCanHook(true);
  }
}

void TabVisibilityNotifier::requestRefresh() {
  ++_refreshCount;
  Q_EMIT changed();
}

void TabVisibilityNotifier::setWindowsCanHook(bool hook) {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) return;
  bool ok = false;
  const qint64 id = AppSubWindowManger::share().windowId().value_or(QString()).toLongLong(&ok);
  [](vn::toolkit::MultiWindow* windows, qint64 windowId, bool on) -> QCoro::Task<> {
    try {
      co_await vn::toolkit::WindowController(*windows, windowId).setCanHook(on);
    } catch (...) {
      VnLogger::error(u"[tab_visibility_notifier] [setWindowsCanHook] failed: "_s +
                      windowErrorText(std::current_exception()));
    }
  }(host, ok ? id : 0, hook);
}
