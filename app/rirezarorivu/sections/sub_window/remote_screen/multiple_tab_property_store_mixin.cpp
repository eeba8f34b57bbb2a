// The user's settings shared by a session window's sessions, loaded from and saved to the main
// window so that they apply to every session window.
#include "multiple_tab_menu_controller.h"
#include "remote_session_services.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<> MultipleTabMenuController::initGlobalPropertyData() {
  std::weak_ptr<bool> alive = _alive;
  try {
    QCoro::Task<bool> reading = RemoteSessionServices::instance().getRemoteControlSettingCloseConfirm();
    const bool closeConfirm = co_await std::move(reading);
    if (!alive.expired()) globalUserPropertyData.closeConfirm = closeConfirm;
  } catch (...) {
    VnLogger::warning(u"[multiple_tab_property_store_mixin] [initGlobalPropertyData] "_s +
                      windowErrorText(std::current_exception()));
  }
}

void MultipleTabMenuController::setQuitNeverAsk(bool neverAsk) { globalUserPropertyData.closeConfirm = !neverAsk; }

QCoro::Task<> MultipleTabMenuController::savePropertyData() { co_await saveUserPropertyData(); }

QCoro::Task<> MultipleTabMenuController::saveUserPropertyData() {
  const bool closeConfirm = globalUserPropertyData.closeConfirm;
  try {
    co_await RemoteSessionServices::instance().setRemoteControlSettingCloseConfirm(closeConfirm);
  } catch (...) {
    VnLogger::warning(u"[multiple_tab_property_store_mixin] [saveUserPropertyData] "_s +
                      windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> MultipleTabMenuController::disposeAsync() { co_await savePropertyData(); }
