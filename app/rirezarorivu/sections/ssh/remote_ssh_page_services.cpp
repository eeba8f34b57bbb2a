#include "remote_ssh_page_services.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "plugin_manager_helper.h"
#include "ssh_known_hosts.h"
#include "vn_plugin_mgr.h"

namespace {

std::shared_ptr<RemoteSshPageServices>& sshPageServicesSlot() {
  static std::shared_ptr<RemoteSshPageServices> current;
  return current;
}

void sshShowQuitAlert(QWidget* context, std::function<void()> onConfirm) {
  QWidget* over = Global::appContextOrNull();
  if (over == nullptr) over = context;
  vn::kit::KitRouter::Builder builder = [onConfirm](QWidget* parent) -> QWidget* {
    auto* card = new PexaAlertDialog({}, parent);
    card->setObjectName(QStringLiteral("sshQuitDialog"));
    QPointer<PexaAlertDialog> guard(card);
    PexaAlertDialog::Options options;
    options.title = l10n().rdQuitTitle();
    options.content = l10n().rdQuitContent();
    options.cancelText = l10n().cancel();
    options.sureText = l10n().confirm();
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

std::shared_ptr<RemoteSshPageServices> RemoteSshPageServices::standard() {
  auto services = std::make_shared<RemoteSshPageServices>();
  services->disconnect = [](PluginType type, const QString& remoteId) {
    VNPluginMgr::share().disconnect(type, remoteId);
  };
  services->closePage = [](const QString& targetId, std::function<void()> callback) {
    PluginManagerHelper::closeCurrentSubPluginWindowPage(targetId, std::move(callback));
  };
  services->showQuitDialog = &sshShowQuitAlert;
  services->knownHostsPath = SshKnownHosts::defaultPath();
#ifdef Q_OS_WIN
  services->showsKeyRow = false;
#endif
  return services;
}

std::shared_ptr<RemoteSshPageServices> RemoteSshPageServices::installed() {
  if (!sshPageServicesSlot()) sshPageServicesSlot() = standard();
  return sshPageServicesSlot();
}

void RemoteSshPageServices::install(std::shared_ptr<RemoteSshPageServices> services) {
  sshPageServicesSlot() = std::move(services);
}
