#include "mixin_mobile_grant.h"

#include <QtCore/QPointer>

#include <exception>

#include "app_localizations.h"
#include "global.h"
#include "host_list_services.h"
#include "host_manager_vm.h"
#include "host_row_action_services.h"
#include "l10n.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "toast/pexa_toast.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<> confirm(QPointer<QWidget> dialog, QPointer<QWidget> context, QPointer<HostManagerVm> vm,
                      QString remoteId, bool revoke, std::function<void()> finish) {
  bool ok = false;
  if (!vm.isNull()) {
    ok = revoke ? co_await vm->delMobRemoteGrant(remoteId) : co_await vm->addMobRemoteGrant(remoteId);
  } else {
    VnLogger::error(u"[mixin_mobile_grant] [mobileGrant] no host list view model"_s);
  }
  if (finish) finish();
  HostRowActionServices::instance().track(u"设备_设备详情"_s, u"授权可控制"_s, revoke ? u"不可控制"_s : u"可控制"_s);
  if (dialog.isNull()) co_return;
  QWidget* where = !context.isNull() ? context.data() : Global::appContextOrNull();
  PexaRouter::pop(dialog);
  if (where == nullptr) co_return;
  const AppLocalizations& texts = getLocalizations(where);
  const QString text = revoke ? (ok ? texts.delGrantSuccess() : texts.delGrantFaild())
                              : (ok ? texts.addGrantSuccess() : texts.addGrantFaild());
  PexaToast::showToast(where, text);
}

}  // namespace

namespace MixinMobileGrant {

bool hasMobileGrant(const std::shared_ptr<VNHost>& host) { return HostListServices::instance().isMobile(host); }

void mobileGrant(QWidget* context, std::shared_ptr<VNHost> host, std::function<void()> cancel,
                 std::function<void()> finish) {
  if (!host || context == nullptr) return;
  const bool revoke = host->isMobGranted.value_or(false);
  const AppLocalizations& texts = getLocalizations(context);
  QPointer<HostManagerVm> vm(HostRowActionServices::instance().hostManagerVm(context));
  const QPointer<QWidget> origin(context);
  RouterDialog::ModalDialogOptions options;
  options.title = revoke ? texts.unGrant() : texts.addRemoteGrant();
  options.content = revoke ? texts.unGrantTips() : texts.addRemoteGrantTips();
  options.showCloseButton = true;
  options.cancelText = texts.cancel();
  options.sureText = texts.shellOkBtn();
  options.cancelCallback = [cancel](QWidget* dialogContext) {
    if (cancel) cancel();
    PexaRouter::pop(dialogContext);
  };
  options.sureCallback = [origin, vm, remoteId = host->remoteId(), revoke, finish](QWidget* dialogContext) {
    confirm(QPointer<QWidget>(dialogContext), origin, vm, remoteId, revoke, finish);
  };
  [](QPointer<QWidget> where, RouterDialog::ModalDialogOptions values) -> QCoro::Task<> {
    try {
      if (!where.isNull()) co_await RouterDialog::showModalDialog(where.data(), std::move(values));
    } catch (const std::exception& error) {
      VnLogger::error(u"[mixin_mobile_grant] [mobileGrant] "_s + QString::fromUtf8(error.what()));
    }
  }(origin, std::move(options));
}

}  // namespace MixinMobileGrant
