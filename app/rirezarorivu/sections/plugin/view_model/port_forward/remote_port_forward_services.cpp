#include "remote_port_forward_services.h"

#include <QtCore/QCborMap>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "app_window_manager.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "model/portforward/vn_plugin_port_forward_control.h"
#include "plugin_manager_helper.h"
#include "plugin_store_manager.h"
#include "plugin_upload_log.h"
#include "port_forward_channel_control.h"
#include "port_forward_manager.h"
#include "upload_log_data_manager.h"
#include "upload_log_event_manager.h"
#include "upload_log_http_sender.h"
#include "upload_log_property_helper.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<RemotePortForwardServices>& slot() {
  static std::shared_ptr<RemotePortForwardServices> current;
  return current;
}

// The start log's byte totals: the host's model in this engine, 0 without one.
class ModelTotals final : public IPortForwardTotals {
 public:
  double totalSendData(const QString& remoteId) const override {
    const auto model = PortForwardManager::share().find(remoteId);
    return model ? model->getTotalSendDataPortForward() : 0;
  }
  double totalRecvData(const QString& remoteId) const override {
    const auto model = PortForwardManager::share().find(remoteId);
    return model ? model->getTotalRecvDataPortForward() : 0;
  }
};

void showPortForwardQuitDialog(QWidget* context, std::function<void()> onConfirm,
                               std::function<void(bool)> onDontRemind) {
  QWidget* over = Global::appContextOrNull();
  if (over == nullptr) over = context;
  vn::kit::KitRouter::Builder builder = [onConfirm, onDontRemind](QWidget* parent) -> QWidget* {
    auto* card = new PexaAlertDialog({}, parent);
    card->setObjectName(u"portForwardQuitDialog"_s);
    QPointer<PexaAlertDialog> guard(card);
    const AppLocalizations& texts = l10n();
    PexaAlertDialog::Options options;
    options.title = texts.portMapping();
    options.content = texts.rdQuitPortForwardContent();
    options.cancelText = texts.cancel();
    options.sureText = texts.confirm();
    options.showDontRemind = true;
    options.dontRemindText = texts.nolongerMinder();
    options.onDontRemindChanged = onDontRemind;
    options.cancelCallback = [guard] {
      if (guard) vn::kit::popKitRoute(guard);
    };
    options.sureCallback = [guard, onConfirm] {
      if (guard) vn::kit::popKitRoute(guard);
      if (onConfirm) onConfirm();
    };
    card->setOptions(std::move(options));
    return card;
  };
  [](vn::kit::KitRouter::Builder made, QPointer<QWidget> where) -> QCoro::Task<> {
    if (!where) co_return;
    QCoro::Task<QVariant> shown = vn::kit::showKitDialog(std::move(made), where, {.barrierDismissible = false});
    co_await std::move(shown);
  }(std::move(builder), QPointer<QWidget>(over));
}

}  // namespace

std::shared_ptr<RemotePortForwardServices> RemotePortForwardServices::standard() {
  auto services = std::make_shared<RemotePortForwardServices>();
  services->getPortForwardInfo = [](QString remoteId) -> QCoro::Task<QCborValue> {
    return AppWindowManager::share().sendMessageToMain(u"getPortForwardInfo"_s, QCborMap{{u"remoteid"_s, remoteId}});
  };
  services->getCloseConfirm = [] { return PluginStoreManager::getRemoteControlSettingCloseConfirm(); };
  services->setCloseConfirm = [](bool on) { return PluginStoreManager::setRemoteControlSettingCloseConfirm(on); };
  services->control = [](const QString& remoteId) { return PortForwardManager::control(remoteId); };
  services->pluginId = [](const QString& remoteId) -> qint64 {
    const auto control = VNPluginMgr::share().portForwardInterface(remoteId);
    return control ? control->_pluginId().value_or(0) : 0;
  };
  services->isConnected = [](const QString& remoteId) {
    return VNPluginMgr::share().state(PluginType::portforward, remoteId) == PluginState::success &&
           VNPluginMgr::share().portForwardInterface(remoteId) != nullptr;
  };
  services->setEventListener = [](const QString& remoteId, const std::shared_ptr<void>& viewModel) {
    if (const auto control = VNPluginMgr::share().portForwardInterface(remoteId)) {
      control->setPortForwardEventListener(viewModel);
    }
  };
  services->startUploadLog = [](const QString& remoteId, qint64 pluginId, const QString& key) {
    PluginUploadLogDeps deps{std::make_shared<UploadLogPortForwardTextStore>(),
                             std::make_shared<UploadLogPropertySource>(), std::make_shared<ModelTotals>(),
                             std::make_shared<UploadLogHttpSender>()};
    auto log = std::make_shared<PluginUploadLog>(remoteId, pluginId, PluginType::portforward, u"forward"_s, deps);
    UploadLogEventManager::instance().setPluginInstance(key, log);
    log->startCheck();
    return log;
  };
  services->removeUploadLog = [](const QString& key) { UploadLogEventManager::instance().removePluginInstance(key); };
  services->disconnect = [](const QString& remoteId) { VNPluginMgr::share().disconnect(PluginType::portforward, remoteId); };
  services->closePage = [](const QString& targetId, std::function<void()> callback) {
    QCoro::Task<> closing = PluginManagerHelper::closeCurrentSubPluginWindowPage(targetId, std::move(callback));
    Q_UNUSED(closing)
  };
  services->showQuitDialog = &showPortForwardQuitDialog;
  return services;
}

std::shared_ptr<RemotePortForwardServices> RemotePortForwardServices::installed() {
  if (!slot()) slot() = standard();
  return slot();
}

void RemotePortForwardServices::install(std::shared_ptr<RemotePortForwardServices> services) {
  slot() = std::move(services);
}
