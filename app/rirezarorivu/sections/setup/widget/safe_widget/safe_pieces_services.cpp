/*
 * Supplies the working defaults for what the security page's pieces need from the rest of the
 * program: login state, analytics, the blacklist dialog, joining and leaving the device list, and
 * toasts. defaults() fills a table of callables, and current() hands out one shared, changeable
 * copy of it. Callers go through current() at the time of use, so a replaced entry takes effect at
 * the next call.
 */
#include "safe_pieces_services.h"

#include <QtWidgets/QWidget>

#include <utility>
#include <variant>

#include "blacklist_dialog_manager.h"
#include "device_column_type.h"
#include "global.h"
#include "login_view_model.h"
#include "credit_app_auth_model.h"
#include "credit_enums.h"
#include "process_dialog.h"
#include "user_agent_utils.h"
#include "vn_client_utils.h"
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
  // An empty tab is passed on as it is; the blacklist line calls it that way.
  services.showBlacklist = [](QWidget* context, const QString& tab) {
    BlacklistDialogManager::showWebviewDialog(context, tab);
  };
  // Joins this PC to the device list in three awaited steps: device name, MAC address, then the
  // bind call with the app version. The bind action is marked as manual before the first await, so
  // it is already set while the steps run.
  services.bind = [](QWidget*) -> QCoro::Task<bool> {
    CreditAppAuthModel::_instance().bindAction = PersonalCreditBindAction::personalCreditBindManual;
    QCoro::Task<QString> naming = VnClientUtils::getDeviceName();
    QString name = co_await std::move(naming);
    QCoro::Task<QString> addressing = VnClientUtils::getMacAddr();
    QString mac = co_await std::move(addressing);
    QString version = UserAgentUtils::appVersion();
    QCoro::Task<std::variant<int, bool>> binding =
        GeneralConfigRpc::bindDeviceList(std::move(name), std::move(mac), std::move(version));
    const std::variant<int, bool> outcome = co_await std::move(binding);
    // Only a bool holding true counts as joined. An int, whatever its value, and a bool false both
    // lead to the failure dialog. The type is tested first because std::get<bool> throws when the
    // variant holds an int.
    const bool joined = std::holds_alternative<bool>(outcome) && std::get<bool>(outcome);
    if (!joined) ProcessDialog::showAddHostFailed(outcome);
    // Recorded for a failed join too. The entry is fetched from current() when bind runs, so a
    // replaced track is honoured, and defaults() does not re-enter the static it is initialising.
    SafePiecesServices::current().track(u"设置_安全"_s, u"加入设备列表"_s, u"开启"_s);
    co_return joined;
  };
  services.confirmUnbind = [](QWidget* context, QString text, QString title) {
    return DeviceItemUtils::showUnbindConfirmDialog(std::move(text), context, std::move(title));
  };
  services.unBindDeviceList = [](bool clearPasswordData) {
    return GeneralConfigRpc::unBindDeviceList(false, clearPasswordData);
  };
  services.toast = [](const QString& message) {
    // With no application window to show it in, the message is dropped.
    if (QWidget* root = Global::appContextOrNull()) PexaToast::showToast(root, message);
  };
  services.toastInCentre = [](const QString& message) {
    PexaToastOptions options;
    options.position = ToastPosition::center;
    if (QWidget* root = Global::appContextOrNull()) PexaToast::showToast(root, message, options);
  };
  return services;
}

// Built on the first call and kept until the program ends. The reference is not const, so
// assigning to an entry changes it for every later caller.
SafePiecesServices& SafePiecesServices::current() {
  static SafePiecesServices services = defaults();
  return services;
}
