#include "lock_app_services.h"

#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include "provider_scope.h"
#include "rc_config_account.h"
#include "track_log.h"
#include "tray_manager_service.h"
#include "verification_account.h"
#include "vn_rc_config.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

VNRcConfigModel& configModel() {
  if (auto* model = ProviderScope::maybeRead<VNRcConfigModel>()) return *model;
  // Outside the main window's scope (a lone dialog): the same model over the same stores.
  static VNRcConfigModel fallback;
  return fallback;
}

LockAppWidgetServices defaults() {
  LockAppWidgetServices s;
  s.lockEnabled = [] { return configModel().lock(); };
  s.setLockPwd = [](const QString& password) { configModel().setLockPwd(password); };
  s.setIsUnLockNowSuccess = [] { TrayWindowManager::instance().setIsUnLockNowSuccess(); };
  s.unLockNowSuccess = [] { TrayWindowManager::instance().unLockNowSuccess(); };
  s.accountName = [] { return rc_config_account::signedInName(); };
  s.track = [](const QString& page, const QString& action, const QString& value) {
    TrackLog::Event event;
    event.clientPage = page;
    event.action = action;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  };
  s.updateDetail = []() -> QCoro::Task<> {
    VerificationAccount& account = VerificationAccount::current();
    if (!account.hasAccount()) co_return;
    QCoro::Task<> updating = account.updateDetail();
    co_await std::move(updating);
  };
  s.minimizeWindow = [](QWidget* window) {
    if (window) window->showMinimized();
  };
  s.closeWindow = [](QWidget* window) {
    if (window) window->close();
  };
  s.startDragging = [](QWidget* window) {
    if (window && window->windowHandle()) window->windowHandle()->startSystemMove();
  };
  return s;
}

}  // namespace

LockAppWidgetServices& LockAppWidgetServices::get() {
  static LockAppWidgetServices services = defaults();
  return services;
}

void LockAppWidgetServices::reset() { get() = defaults(); }
