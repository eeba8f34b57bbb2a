#include "sensitive_process_services.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QFileSystemModel>
#include <QtGui/QScreen>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <utility>

#include "app_account.h"
#include "app_file_dialog_look.h"
#include "app_localizations.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "credit_app_auth_model.h"
#include "credit_enums.h"
#include "global.h"
#include "l10n.h"
#include "login_view_model.h"
#include "pexa_router.h"
#include "process_dialog.h"
#include "router_dialog.h"
#include "shell_events.h"
#include "track_log.h"
#include "ub_badge_create_manager.h"
#include "ub_root_type.h"
#include "user_agent_utils.h"
#include "vn_account_mgr.h"
#include "vn_client_utils.h"
#include "vn_event_bus.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"
#include "config_rpc/general_config_rpc.h"
#include "config_rpc/security_config_rpc.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the rows of the file picker that may be a sensitive program.
class ExecutableFilter final : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr) return true;
    const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    if (info.isDir()) return true;
    const QString suffix = info.suffix().toLower();
    return suffix == u"exe"_s || (suffix.isEmpty() && info.isExecutable());
  }
};

// The main window is brought forward before a notice, so the dialog is seen.
QCoro::Task<> ensureDialogWindowVisibleAndCentered(QWidget* root) {
  try {
    QWidget* window = root != nullptr ? root->window() : nullptr;
    if (window == nullptr) co_return;
    if (window->isHidden()) window->show();
    if (window->isMinimized()) window->showNormal();
    co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    if (const QScreen* screen = window->screen()) {
      QRect frame = window->frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      window->move(frame.topLeft());
    }
    window->raise();
    window->activateWindow();
  } catch (const std::exception& error) {
    VnLogger::warning(u"[sensitive_process_view_model] [ensureDialogWindowVisibleAndCentered] Failed to adjust window state: "_s +
                      QString::fromUtf8(error.what()));
  }
}

QCoro::Task<bool> showNotice(QWidget* given, SensitiveAlertType type, QString text) {
  QPointer<QWidget> context = given;
  QCoro::Task<> forward = ensureDialogWindowVisibleAndCentered(Global::appContextOrNull());
  co_await std::move(forward);
  if (!context) context = Global::appContextOrNull();
  if (!context) {
    VnLogger::warning(u"[sensitive_process_view_model] [showAlertDialog] Dialog context not mounted"_s);
    co_return false;
  }
  const AppLocalizations& texts = getLocalizations(context.data());
  auto confirmed = std::make_shared<bool>(false);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.processAlarm();
  options.content = text;
  options.showCloseButton = false;
  options.sureText = type == SensitiveAlertType::sensitiveAlertLogin ? texts.login() : texts.confirm();
  options.sureCallback = [confirmed](QWidget* dialog) {
    *confirmed = true;
    PexaRouter::pop(dialog);
  };
  options.showCancelBtn = type != SensitiveAlertType::sensitiveAlertOk;
  options.cancelText = texts.cancel();
  options.cancelCallback = [](QWidget* dialog) { PexaRouter::pop(dialog); };
  QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(context.data(), std::move(options));
  co_await std::move(showing);
  co_return *confirmed;
}

}  // namespace

SensitiveProcessServices SensitiveProcessServices::defaults() {
  SensitiveProcessServices s;
  s.getSensitiveProcess = [](bool isRunning) -> std::optional<QString> {
    return VNRpcclientMgr::share().getSensitiveProcess(isRunning);
  };
  s.getSensitiveProcessInfo = []() -> std::optional<QString> { return VNRpcclientMgr::share().getSensitiveProcessInfo(); };
  s.clearSensitiveProcess = [](bool isRunning) { VNRpcclientMgr::share().clearSensitiveProcess(isRunning); };
  s.sendCommand = [](const QString& command) { VNRpcclientMgr::share().sendCommand(command); };
  s.showSensitiveProcessRule = [] { return SecurityConfigRpc::getSensitiveProcess(SensitiveConfig::show_sensitive_process); };
  s.remoteId = [] {
    const std::optional<VnrcLoginInfo>& info = VNAccountMgr::share().rpcLoginInfo();
    return info ? info->remoteid : QString();
  };
  s.fastCode = [] {
    const std::optional<VnrcLoginInfo>& info = VNAccountMgr::share().rpcLoginInfo();
    return info ? info->fastcode : QString();
  };
  s.userId = [] { return AppAccount::current().userId(); };
  s.deviceName = [] { return VnClientUtils::getDeviceName(); };
  s.fire = [](std::shared_ptr<BaseRequest> request) { return VNHttp::share().fire(std::move(request)); };
  s.createAlertWindow = [](QString keyCode, QCborMap arguments) -> QCoro::Task<> {
    arguments.insert(u"title"_s, getLocalizations(Global::appContextOrNull()).processAlarm());
    QCoro::Task<> creating =
        UBBadgeCreateManager::share().createSubWindow(std::move(keyCode), UBRootType::sensitiveProcessAlert, std::move(arguments));
    co_await std::move(creating);
  };
  s.sendToWindow = [](QString windowId, QCborMap payload) -> QCoro::Task<> {
    QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToSub(
        u"sensitiveProcessAlertUpdate"_s, std::move(windowId), std::move(payload));
    co_await std::move(sending);
  };
  s.outDock = [](QString windowId) { return AppWindowCreateManager::share().subWindowOutDock(std::move(windowId)); };
  s.pause = [](int milliseconds) -> QCoro::Task<> { co_await QCoro::sleepFor(std::chrono::milliseconds(milliseconds)); };

  s.signedIn = [] { return LoginViewModel::isLoginSuccessState(); };
  s.requestLogin = [](QWidget* context) {
    VNEventBus::publish(LoginRequestEvent(context != nullptr ? context : Global::appContextOrNull(), LoginMode::login,
                                          LoginReqEventType::login, false));
  };
  s.track = [](const QString& page, const QString& action, const QString& value) {
    TrackLog::Event event;
    event.clientPage = page;
    event.action = action;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  };
  s.showAlertDialog = [](QWidget* context, SensitiveAlertType type, QString text) {
    return showNotice(context, type, std::move(text));
  };
  s.pickExecutable = [](QWidget* context, const QString& startFolder) -> std::optional<QString> {
    QFileDialog dialog(context, QString(), startFolder);
    vn::theme::applyAppLook(dialog, context);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The group "application" shows folders, Windows programs and, on Linux, executables without
    // an extension; a filter pattern cannot say "executable", so the list is narrowed here (in
    // Qt's own dialog, which the app's look above keeps).
    dialog.setNameFilter(u"application (*)"_s);
    dialog.setProxyModel(new ExecutableFilter(&dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
  };
  s.ownExecutableName = [] { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); };
  s.bindDeviceList = []() -> QCoro::Task<std::variant<int, bool>> {
    CreditAppAuthModel::_instance().bindAction = PersonalCreditBindAction::personalCreditBindManual;
    QCoro::Task<QString> naming = VnClientUtils::getDeviceName();
    QString name = co_await std::move(naming);
    QCoro::Task<QString> addressing = VnClientUtils::getMacAddr();
    QString mac = co_await std::move(addressing);
    QString version = UserAgentUtils::appVersion();
    QCoro::Task<std::variant<int, bool>> binding =
        GeneralConfigRpc::bindDeviceList(std::move(name), std::move(mac), std::move(version));
    std::variant<int, bool> outcome = co_await std::move(binding);
    co_return outcome;
  };
  s.showAddHostFailed = [](const std::variant<int, bool>& outcome) { ProcessDialog::showAddHostFailed(outcome); };
  return s;
}

SensitiveProcessServices& SensitiveProcessServices::current() {
  static SensitiveProcessServices services = defaults();
  return services;
}
