// The session's defaults for automatic unlock and the hand-over of control: the main window's
// stored password, the dialogs over the session and the waiting notice.
#include <QtCore/QCborMap>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "app_window_manager.h"
#include "auto_unlock_save_pwd_alert.h"
#include "change_control_request_widget.h"
#include "change_control_waiting_badge_helper.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "plugin_store_manager.h"
#include "remote_desktop_vm_services.h"
#include "setup_unlock_password_dialog.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<QString> RemoteDesktopVMServices::autoUnlockPassword(QVariantMap payload) {
  QCoro::Task<QCborValue> asking =
      AppWindowManager::share().sendMessageToMain(u"autoUnlockPassword"_s, QCborMap::fromVariantMap(payload));
  const QCborValue answer = co_await std::move(asking);
  co_return answer.isString() ? answer.toString() : QString();
}

QCoro::Task<bool> RemoteDesktopVMServices::isRememberPwd(QString remoteId) {
  return PluginStoreManager::isRememberPwd(std::move(remoteId));
}

void RemoteDesktopVMServices::showAutoUnlockSavePwdAlert(QWidget* context, AutoUnlockDialogRequest request) {
  if (context == nullptr) return;
  vn::kit::KitRouter::DialogOptions options;
  options.barrierDismissible = false;
  options.name = u"autoUnlockSavePwdAlert"_s;
  QCoro::Task<QVariant> showing = vn::kit::showKitDialog(
      [request](QWidget* route) -> QWidget* {
        QPointer<QWidget> page(route);
        AutoUnlockSavePwdAlert::Options alert;
        alert.title = request.title;
        alert.content = request.content;
        alert.isFailed = request.isFailed;
        alert.systemPasswordLabel = request.systemPasswordLabel;
        alert.systemPassword = request.systemPassword;
        alert.onSave = request.onSave;
        alert.onClose = request.onClose;
        alert.onHook = request.onHook;
        alert.onEvent = [](const QString& value) {
          RemoteDesktopVMServices::instance().sendDataAnalysisEvent(u"远程电脑桌面_安全"_s,
                                                                    u"开启自动解锁被控端_录入密码"_s, value);
        };
        alert.dismiss = [page] { vn::kit::popKitRoute(page); };
        return new AutoUnlockSavePwdAlert(std::move(alert), route);
      },
      context, options);
}

QCoro::Task<std::optional<QString>> RemoteDesktopVMServices::showKvmUnlockPhoneDialog(QWidget* context,
                                                                                      QString initialText) {
  if (context == nullptr) co_return std::nullopt;
  vn::kit::KitRouter::DialogOptions options;
  options.barrierDismissible = false;
  options.name = u"setupUnlockPasswordDialog"_s;
  QCoro::Task<QVariant> showing = vn::kit::showKitDialog(
      [initialText](QWidget* route) -> QWidget* {
        QPointer<QWidget> page(route);
        SetupUnlockPasswordDialog::Options dialog;
        dialog.initialPassword = initialText;
        dialog.isKvm = true;
        dialog.track = [](const QString& value) {
          RemoteDesktopVMServices::instance().sendDataAnalysisEvent(u"远程擎擎桌面_手机模式"_s,
                                                                    u"开启自动解锁被控端_录入密码"_s, value);
        };
        dialog.onDone = [page](std::optional<QString> pin) {
          vn::kit::popKitRoute(page, pin ? QVariant(*pin) : QVariant());
        };
        return new SetupUnlockPasswordDialog(std::move(dialog), route);
      },
      context, options);
  const QVariant answer = co_await std::move(showing);
  if (answer.typeId() != QMetaType::QString) co_return std::nullopt;
  std::optional<QString> pin = answer.toString();
  co_return pin;
}

QCoro::Task<std::optional<ChangeControlInviteResult>> RemoteDesktopVMServices::showChangeControlRequestDialog(
    QWidget* context, QString title) {
  if (context == nullptr) co_return std::nullopt;
  vn::kit::KitRouter::DialogOptions options;
  options.barrierDismissible = true;
  options.name = title;
  QCoro::Task<QVariant> showing = vn::kit::showKitDialog(
      [title](QWidget* route) -> QWidget* {
        QPointer<QWidget> page(route);
        ChangeControlRequestWidget::Options invite;
        invite.title = title;
        invite.onClose = [page] { vn::kit::popKitRoute(page); };
        invite.onCancel = [page] { vn::kit::popKitRoute(page); };
        invite.onContinue = [page](ChangeControlInviteResult result) {
          vn::kit::popKitRoute(page, QVariant(result.permissionMask()));
        };
        return new ChangeControlRequestWidget(std::move(invite), route);
      },
      context, options);
  const QVariant answer = co_await std::move(showing);
  if (!answer.isValid() || answer.isNull()) co_return std::nullopt;
  const int mask = answer.toInt();
  co_return ChangeControlInviteResult{(mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0};
}

void RemoteDesktopVMServices::showChangeControlResultDialog(QWidget* context, const QString& title,
                                                            const QString& content) {
  if (context == nullptr) return;
  vn::kit::KitRouter::DialogOptions options;
  options.barrierDismissible = true;
  options.name = title;
  // The peer's answer comes when it comes: the router's guard against a second tap opening a
  // second dialog would drop it just after another dialog of the session closed.
  options.useLock = false;
  QCoro::Task<QVariant> showing = vn::kit::showKitDialog(
      [title, content](QWidget* route) -> QWidget* {
        QPointer<QWidget> page(route);
        PexaAlertDialog::Options dialog;
        dialog.context = route;
        dialog.title = title;
        dialog.content = content;
        dialog.showCancelBtn = false;
        dialog.sureText = l10n().allRight();
        dialog.sureCallback = [page] { vn::kit::popKitRoute(page); };
        auto* card = new PexaAlertDialog(std::move(dialog), route);
        card->setObjectName(u"changeControlResultDialog"_s);
        // Its texts are painted: assistive technology reads the answer from the card itself.
        card->setAccessibleName(content);
        card->setAccessibleDescription(title);
        return card;
      },
      context, options);
}

QCoro::Task<bool> RemoteDesktopVMServices::showChangeControlTimeoutDialog(QWidget* context) {
  if (context == nullptr) co_return false;
  vn::kit::KitRouter::DialogOptions options;
  options.barrierDismissible = false;
  options.name = l10n().rdChangeControlResultTimeoutRetry();
  options.useLock = false;
  QCoro::Task<QVariant> showing = vn::kit::showKitDialog(
      [](QWidget* route) -> QWidget* {
        QPointer<QWidget> page(route);
        const AppLocalizations& texts = l10n();
        PexaAlertDialog::Options dialog;
        dialog.context = route;
        dialog.title = texts.rdMenuChangeControl();
        dialog.content = texts.rdChangeControlResultTimeoutRetry();
        dialog.cancelText = texts.cancel();
        dialog.sureText = texts.restartControl();
        dialog.cancelCallback = [page] { vn::kit::popKitRoute(page, false); };
        dialog.sureCallback = [page] { vn::kit::popKitRoute(page, true); };
        auto* card = new PexaAlertDialog(std::move(dialog), route);
        card->setObjectName(u"changeControlTimeoutDialog"_s);
        card->setAccessibleName(texts.rdChangeControlResultTimeoutRetry());
        card->setAccessibleDescription(texts.rdMenuChangeControl());
        return card;
      },
      context, options);
  const QVariant answer = co_await std::move(showing);
  co_return answer.toBool();
}

QCoro::Task<> RemoteDesktopVMServices::showChangeControlWaitingBadge(int clientIdx, int index, QString keyCode,
                                                                     QString peerName, QString title) {
  return ChangeControlWaitingBadgeHelper::show(clientIdx, index, std::move(keyCode), std::move(peerName),
                                               std::move(title));
}

QCoro::Task<> RemoteDesktopVMServices::closeChangeControlWaitingBadge(QString keyCode) {
  return ChangeControlWaitingBadgeHelper::close(std::move(keyCode));
}
