#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <memory>

#include "app_localizations.h"
#include "credit_remote_info_widget.h"
#include "device_column_type.h"
#include "global.h"
#include "host_manager_vm.h"
#include "host_row_action_services.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_navigator.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "toast/pexa_toast.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kMenuPage = u"设备_右键"_s;
const QString kDeleteAction = u"删除设备"_s;
constexpr int kUnbindGap = 12;
constexpr double kUnbindTextSize = 14;

HostRowActionServices& services() { return HostRowActionServices::instance(); }

bool isPartnerIdHost(const VNHost& host) { return host.fcStateInfo.has_value(); }

void runDetached(QCoro::Task<> task, QString where) {
  [](QCoro::Task<> running, QString where) -> QCoro::Task<> {
    try {
      co_await std::move(running);
    } catch (const std::exception& error) {
      VnLogger::error(where + QString::fromUtf8(error.what()));
    }
  }(std::move(task), std::move(where));
}

QCoro::Task<> removePartnerIdHost(std::shared_ptr<VNHost> host, std::function<void()> onSuccess) {
  const QString fastcode = host->fastcode();
  const QString remoteId = host->remoteId();
  // The saved system user and passwords go first, so that nothing of them outlives the record.
  co_await services().clearLoginInfo(fastcode);
  QCoro::Task<bool> removing = services().removeFastCode(fastcode, remoteId);
  services().setVisitCode(fastcode, QString());
  runDetached([](QString key) -> QCoro::Task<> { co_await services().removeHistoryDevice(key, u"fastcode"_s); }(remoteId),
              u"[device_item_utils] [deleteHost] removeHistoryDevice failed: "_s);
  if (co_await std::move(removing) && onSuccess) onSuccess();
}

}  // namespace

void DeviceItemUtils::deleteHost(QWidget* context, const std::shared_ptr<VNHost>& host, std::function<void()> onSuccess) {
  if (!host) return;
  const AppLocalizations& texts = getLocalizations(context);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.deleteDevice();
  options.content = isPartnerIdHost(*host) ? texts.deleteFastcodeTips() : texts.deleteDeviceTips();
  options.showCloseButton = false;
  options.cancelText = texts.cancel();
  options.sureText = texts.shellOkBtn();
  options.onBuilt = [](QWidget*) { services().track(kMenuPage, kDeleteAction); };
  options.cancelCallback = [](QWidget* dialogContext) {
    PexaRouter::pop(dialogContext);
    services().track(kMenuPage, kDeleteAction, u"取消"_s);
    services().hostDetailExpand(false);
  };
  options.sureCallback = [host, onSuccess = std::move(onSuccess)](QWidget* dialogContext) {
    if (isPartnerIdHost(*host)) {
      runDetached(removePartnerIdHost(host, onSuccess), u"[device_item_utils] [deleteHost] "_s);
    } else {
      runDetached([](QString id) -> QCoro::Task<> { co_await services().removeHost(id); }(host->remoteId()),
                  u"[device_item_utils] [deleteHost] removeHost failed: "_s);
    }
    PexaRouter::pop(dialogContext);
    services().track(kMenuPage, kDeleteAction, u"确定"_s);
    services().hostDetailExpand(false);
  };
  runDetached([](QPointer<QWidget> where, RouterDialog::ModalDialogOptions values) -> QCoro::Task<> {
    if (where.isNull()) co_return;
    co_await RouterDialog::showModalDialog(where.data(), std::move(values));
  }(QPointer<QWidget>(context), std::move(options)),
              u"[device_item_utils] [deleteHost] showModalDialog failed: "_s);
}

QCoro::Task<std::optional<bool>> DeviceItemUtils::showUnbindConfirmDialog(QString text, QWidget* context, QString title) {
  const AppLocalizations& texts = getLocalizations(context);
  auto keep = std::make_shared<bool>(false);
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  vn::kit::KitText::Options line;
  line.text = text;
  line.style.size = kUnbindTextSize;
  line.alignment = Qt::AlignLeft | Qt::AlignTop;
  column->addWidget(new vn::kit::KitText(std::move(line), body));
  column->addSpacing(kUnbindGap);
  column->addWidget(new CreditRemoteInfoWidget(texts.retainLocalSecurityVerification(), {},
                                               [keep](bool checked) { *keep = checked; }, body));

  RouterDialog::ModalDialogOptions options;
  options.title = title;
  options.bodyWidget = body;
  options.showCloseButton = false;
  options.barrierDismissible = false;
  options.isRouterMode = false;
  options.cancelText = texts.cancel();
  options.sureText = texts.shellOkBtn();
  // Shown outside the router's stack, so its own navigator closes it.
  options.cancelCallback = [](QWidget* dialogContext) {
    if (PexaNavigator* navigator = PexaNavigator::of(dialogContext)) navigator->maybePop();
  };
  options.sureCallback = [keep](QWidget* dialogContext) {
    if (PexaNavigator* navigator = PexaNavigator::of(dialogContext)) navigator->maybePop(QVariant(!*keep));
  };
  const QVariant answer = co_await RouterDialog::showModalDialog(context, std::move(options));
  if (answer.typeId() != QMetaType::Bool) co_return std::nullopt;
  co_return answer.toBool();
}

QCoro::Task<> DeviceItemUtils::unbindLocalHost(QWidget* context, std::shared_ptr<VNHost> host,
                                               std::function<void()> onUnbound) {
  const QPointer<QWidget> where(context);
  const AppLocalizations& texts = getLocalizations(context);
  HostManagerVm* vm = services().hostManagerVm(context);
  QPointer<HostManagerVm> guard(vm);
  const std::optional<bool> answer =
      co_await showUnbindConfirmDialog(texts.unbindThisDeviceTips(), context, texts.unbindThisDevice());
  if (!answer) co_return;
  if (co_await _unbindLocalHost(*answer)) {
    co_await _applyLocalStateAfterUnbind(guard.data(), std::move(host));
    if (onUnbound) onUnbound();
    co_return;
  }
  if (QWidget* root = Global::appContextOrNull()) PexaToast::showToast(root, getLocalizations(root).closeFailed());
}

QCoro::Task<bool> DeviceItemUtils::_unbindLocalHost(bool clearPasswordData) {
  const std::variant<int, bool> outcome = co_await services().updateBindDeviceList(false, clearPasswordData);
  if (const bool* flag = std::get_if<bool>(&outcome)) co_return *flag;
  VnLogger::info(u"[device_item_utils] [_unbindLocalHost] unbinding failed, code: "_s +
                 QString::number(std::get<int>(outcome)));
  co_return false;
}

QCoro::Task<> DeviceItemUtils::_applyLocalStateAfterUnbind(HostManagerVm* vm, std::shared_ptr<VNHost> host) {
  QPointer<HostManagerVm> guard(vm);
  _clearLocalPluginStateAfterUnbind(host);
  if (!guard.isNull()) _updateLocalHostSelection(*guard);
  try {
    co_await services().setNeedAutoBindDeviceSP(false);
  } catch (const std::exception& error) {
    VnLogger::error(u"[device_item_utils] [_applyLocalStateAfterUnbind] setNeedAutoBindDeviceSP failed: "_s +
                    QString::fromUtf8(error.what()));
  }
}

void DeviceItemUtils::_clearLocalPluginStateAfterUnbind(const std::shared_ptr<VNHost>& host) {
  if (!host) return;
  host->updatePexaPluginEnabled(false, false, false, false);
  const std::shared_ptr<VNHost> own = services().selfHost();
  if (own && own != host) own->updatePexaPluginEnabled(false, false, false, false);
  const QString remoteId = host->remoteId();
  if (remoteId.isEmpty()) return;
  services().qflUpdateState(remoteId, false, QString());
  services().fncSetEnabled(remoteId, false);
}

void DeviceItemUtils::_updateLocalHostSelection(HostManagerVm& vm) { vm.setIsClickAddHost(vm.showHostDetailPopup()); }

HostManagerVm* DeviceItemUtils::_resolveHostManagerVm() {
  try {
    return services().hostManagerVm(Global::appContextOrNull());
  } catch (...) {
    return nullptr;
  }
}

QCoro::Task<bool> DeviceItemUtils::unbindLocalHostDirectly() {
  std::shared_ptr<VNHost> host = services().selfHost();
  if (!co_await _unbindLocalHost(true)) co_return false;
  co_await _applyLocalStateAfterUnbind(_resolveHostManagerVm(), std::move(host));
  co_return true;
}

bool DeviceItemUtils::canEditRemark(const std::shared_ptr<VNHost>& host, bool isRecentGroup) {
  if (!host) return false;
  if (isRecentGroup && isPartnerIdHost(*host)) return isFastcodeListHost(host);
  return true;
}

bool DeviceItemUtils::isFastcodeListHost(const std::shared_ptr<VNHost>& host) {
  return host && services().isInFastcodeList(host->remoteId());
}
