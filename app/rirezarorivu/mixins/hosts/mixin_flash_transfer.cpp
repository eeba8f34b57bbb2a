#include "mixin_flash_transfer.h"

#include <exception>

#include "app_localizations.h"
#include "global.h"
#include "host_row_action_services.h"
#include "l10n.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "toast/pexa_toast.h"
#include "vn_host.h"
#include "vn_host_view_model_extension.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kUnableDialogWidth = 320;

QCoro::Task<> showUnable(QWidget* context) {
  const AppLocalizations& texts = getLocalizations(context);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.setFileFlashTransfer();
  options.content = texts.fileFlashTransferUnable();
  options.width = kUnableDialogWidth;
  options.showCancelBtn = false;
  options.sureText = texts.shellOkBtn();
  options.sureCallback = [](QWidget* dialogContext) { PexaRouter::pop(dialogContext); };
  options.closeCallback = [](QWidget* dialogContext) { PexaRouter::pop(dialogContext); };
  try {
    co_await RouterDialog::showModalDialog(context, std::move(options));
  } catch (const std::exception& error) {
    VnLogger::error(u"[mixin_flash_transfer] [setFlashTransferHost] "_s + QString::fromUtf8(error.what()));
  }
}

void toast(QString (AppLocalizations::*text)() const) {
  if (QWidget* root = Global::appContextOrNull()) PexaToast::showToast(root, (getLocalizations(root).*text)());
}

}  // namespace

namespace MixinFlashTransfer {

QCoro::Task<bool> setFlashTransferHost(std::shared_ptr<VNHost> host) {
  if (!host || !VNHostViewModelExtension::isSupportFileFlash(*host)) co_return false;
  HostRowActionServices& services = HostRowActionServices::instance();
  if (!VNHostViewModelExtension::canSetFileFlash(*host)) {
    if (QWidget* root = Global::appContextOrNull()) co_await showUnable(root);
    co_return false;
  }
  QString value;
  // Read from the account itself: choosing the current host again must clear it.
  if (services.isFileFlashTransferHost(*host)) {
    co_await services.setFileFlashTransferRemoteId(std::nullopt);
    co_await services.syncFileFlashTransferHost(nullptr);
    toast(&AppLocalizations::cancelFileFlashTransferSuccess);
    value = u"取消"_s;
  } else {
    // The save is not waited for: the window learns of the new host at once.
    [](QString remoteId) -> QCoro::Task<> {
      try {
        co_await HostRowActionServices::instance().setFileFlashTransferRemoteId(remoteId);
      } catch (const std::exception& error) {
        VnLogger::error(u"[mixin_flash_transfer] [setFlashTransferHost] save failed: "_s + QString::fromUtf8(error.what()));
      }
    }(host->remoteId());
    co_await services.syncFileFlashTransferHost(host);
    toast(&AppLocalizations::setFileFlashTransferSuccess);
    value = u"开启"_s;
  }
  services.track(u"设备_设备详情"_s, u"设为唯一文件闪传设备"_s, value);
  VNEventBus::publish(FileFlashTransferHostChangedEvent());
  co_return true;
}

}  // namespace MixinFlashTransfer
