#include "port_forward_dialog_utils.h"

#include <QtCore/QCborMap>
#include <QtWidgets/QWidget>

#include <qcoro/qcorosignal.h>

#include "app_localizations.h"
#include "app_window_create_manager.h"
#include "extension_express_on_vn_host.h"
#include "l10n.h"
#include "pexa_map.h"
#include "pexa_router.h"
#include "port_forward_manager.h"
#include "router_dialog.h"
#include "set_port_forward_dialog.h"
#include "sub_window_utils.h"
#include "system_type.h"
#include "track_log.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_connect_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace PortForwardDialogUtils {

namespace {

Services defaults() {
  Services s;
  s.findWindow = [](const QString& keyCode) {
    return AppWindowCreateManager::share().findSubWindowByCondition({}, keyCode);
  };
  s.outDock = [](const QString& windowId) {
    QCoro::Task<> outDock = AppWindowCreateManager::share().subWindowOutDock(windowId);
    Q_UNUSED(outDock)
  };
  s.pluginItemConnect = [](QPointer<QWidget> context, std::shared_ptr<VNHost> host, PluginItemModel item) {
    return VnPluginConnectUtils::pluginItemConnect(std::move(context), std::move(host), std::move(item));
  };
  s.showUnsupportedNotice = &PortForwardDialogUtils::showUnsupportedNotice;
  s.showDialog = &PortForwardDialogUtils::showDialog;
  return s;
}

}  // namespace

Services& services() {
  static Services s = defaults();
  return s;
}

QCoro::Task<> showUnsupportedNotice(QPointer<QWidget> context) {
  const AppLocalizations& texts = getLocalizations(context);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.tips();
  options.content = texts.noSupportPortforwardTips();
  options.showCancelBtn = false;
  options.sureText = texts.allRight();
  options.sureCallback = [](QWidget* dialogContext) {
    TrackLog::Event event;
    event.clientPage = u"导航_设备"_s;
    event.action = u"设备列表_被控版本不支持端口映射提示"_s;
    event.value = u"好的"_s;
    TrackLog::sendDataAnalysisEvent(event);
    PexaRouter::pop(dialogContext);
  };
  options.closeCallback = [](QWidget* dialogContext) { PexaRouter::pop(dialogContext); };
  auto shown = RouterDialog::showModalDialog(context, std::move(options));
  co_await std::move(shown);
}

QCoro::Task<std::optional<QList<PortForwardRule>>> showDialog(QPointer<QWidget> context, QString remoteId) {
  QPointer<SetPortForwardDialog> dialog = new SetPortForwardDialog(remoteId, {}, context ? context->window() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->open();
  co_await qCoro(dialog.data(), &QDialog::finished);
  if (!dialog) co_return std::nullopt;
  const std::optional<QList<PortForwardRule>> rules = dialog->startedRules();
  dialog->deleteLater();
  co_return rules;
}

QCoro::Task<> showPortForwardSettingDialog(PluginItemModel item, std::shared_ptr<VNHost> host,
                                           QPointer<QWidget> context) {
  if (!host) co_return;
  const SystemType platform = ExtensionExpressOnVNHost::platform(*host);
  if (platform == SystemType::linux || platform == SystemType::kvm || platform == SystemType::pexaw7) {
    auto notice = services().showUnsupportedNotice(context);
    co_await std::move(notice);
    co_return;
  }
  const QString remoteId = host->remoteId();
  const QString keyCode = SubWindowUtils::makeVornRemoteDesktopKeyCode(remoteId, supportedPluginType(item.type));
  // A host's forwarding that already runs is shown, not configured again.
  const PexaMap found(services().findWindow(keyCode));
  const QString windowId = found.safeStringValue(u"subWindowId"_s);
  if (found.safeBoolValue(u"isCreated"_s) && !windowId.isEmpty()) {
    services().outDock(windowId);
    co_return;
  }
  auto shown = services().showDialog(context, remoteId);
  const std::optional<QList<PortForwardRule>> rules = co_await std::move(shown);
  if (!rules || rules->isEmpty()) co_return;
  PortForwardManager::share().getModel(remoteId, *rules);
  auto connect = services().pluginItemConnect(context, host, item);
  co_await std::move(connect);
}

}  // namespace PortForwardDialogUtils
