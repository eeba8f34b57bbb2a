#include "safe_pieces_services.h"

#include <QtWidgets/QWidget>

#include "blacklist_dialog_manager.h"
#include "device_column_type.h"
#include "global.h"
#include "login_view_model.h"
#include "pending.h"
#include "shell_events.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "config_rpc/general_config_rpc.h"

using namespace Qt::Literals::StringLiterals;

SafePiecesServices SafePiecesServices::defaults() {
  SafePiecesServices services;
  services.signedIn = [] { return LoginViewModel::isLoginSuccessState(); };
  services.requestLogin = [](QWidget* context) {
    VNEventBus::publish(LoginRequestEvent(context, LoginMode::login, std::nullopt, false));
  };
  services.track = [](const QString& page, const QString& action, const QString& value) {
    TrackLog::Event event;
    event.clientPage = page;
    event.action = action;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  };
  services.showBlacklist = [](QWidget* context, const QString& tab) {
    BlacklistDialogManager::showWebviewDialog(context, tab);
  };
  // The bind of the security settings' owner is not in this build: nothing is joined.
  services.bind = [](QWidget*) -> QCoro::Task<bool> {
    vn::Pending::reached(u"UnattendeSafedWidget.bind"_s);
    co_return false;
  };
  services.confirmUnbind = [](QWidget* context, QString text, QString title) {
    return DeviceItemUtils::showUnbindConfirmDialog(std::move(text), context, std::move(title));
  };
  services.unBindDeviceList = [](bool clearPasswordData) {
    return GeneralConfigRpc::unBindDeviceList(false, clearPasswordData);
  };
  services.toast = [](const QString& message) {
    if (QWidget* root = Global::appContextOrNull()) PexaToast::showToast(root, message);
  };
  return services;
}

SafePiecesServices& SafePiecesServices::current() {
  static SafePiecesServices services = defaults();
  return services;
}
