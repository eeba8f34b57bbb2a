// Control hand-over from the controlling side: the invitation dialog, the request through the
// core with a fresh hand-over code, the waiting notice and the core's answer (desktop type 67);
// and, in the session that an accepted invitation opens, the rights the invitation granted.
#include <exception>

#include "app_localizations.h"
#include "change_control_permission_store.h"
#include "change_control_waiting_badge_helper.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "rd_menu_build_p.h"
#include "rd_vm_text.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void detachHandOver(QCoro::Task<> task, QString where) {
  [](QCoro::Task<> run, QString line) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (...) {
      VnLogger::debug(line + rd_vm_text::errorText(std::current_exception()));
    }
  }(std::move(task), std::move(where));
}

// The reason code of a hand-over answer: an answer of the invited side carries it in its second
// byte over the operation 4 in its low byte; a value above 255 carries it there too.
int reasonCode(int result) {
  if (result < 0) return result;
  const int low = result & 0xFF;
  const int second = (result >> 8) & 0xFF;
  if ((low == 4 && second != 0) || result > 255) return second;
  return result;
}

}  // namespace

QString RemoteDesktopVM::_changeControlWaitingKeyCode() const {
  const auto record = host();
  const bool isFastCode = record && record->fcStateInfo.has_value();
  return ChangeControlWaitingBadgeHelper::waitingKeyCode(record ? record->fastcode() : QString(), isFastCode,
                                                         remoteId);
}

QCoro::Task<> RemoteDesktopVM::changeControl() {
  if (context.isNull() || isDisposed) co_return;
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  QCoro::Task<std::optional<ChangeControlInviteResult>> asking =
      RemoteDesktopVMServices::instance().showChangeControlRequestDialog(context, l10n().rdMenuChangeControl());
  const std::optional<ChangeControlInviteResult> result = co_await std::move(asking);
  if (!result || isDisposed) co_return;
  QCoro::Task<bool> sending = continueChangeControlAndShowWaitingBadge(*result);
  co_await std::move(sending);
}

QCoro::Task<bool> RemoteDesktopVM::continueChangeControlAndShowWaitingBadge(ChangeControlInviteResult result) {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  const auto connector = _interface();
  if (!connector) co_return false;
  QCoro::Task<bool> sending = connector->_changeControl(result.syncClipboard, result.transferFiles, result.allowControl);
  const bool sent = co_await std::move(sending);
  if (!sent || isDisposed) co_return false;
  QCoro::Task<> showing = showChangeControlWaitingSubWindow();
  co_await std::move(showing);
  co_return true;
}

QCoro::Task<> RemoteDesktopVM::showChangeControlWaitingSubWindow() {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  const auto connector = _interface();
  const int index = connector && connector->pluginIndex ? *connector->pluginIndex : 0;
  const QString keyCode = _changeControlWaitingKeyCode();
  const auto record = host();
  const QString keyId = keyCode.mid(QStringLiteral("badgeChangeControlWaiting_").size());
  const QString name = record ? record->name() : QString();
  const QString peerName = !name.isEmpty() ? name : keyId;
  extraStates.insert(u"changeControlWaitingShown"_s, true);
  QCoro::Task<> showing = RemoteDesktopVMServices::instance().showChangeControlWaitingBadge(
      channelId, index, keyCode, peerName, l10n().rdMenuChangeControl());
  co_await std::move(showing);
}

QCoro::Task<> RemoteDesktopVM::closeChangeControlWaitingSubWindow() {
  QCoro::Task<> closing = RemoteDesktopVMServices::instance().closeChangeControlWaitingBadge(_changeControlWaitingKeyCode());
  co_await std::move(closing);
}

void RemoteDesktopVM::_checkIsSupportChangeControl() {
  isSupportChangeControl = rd_menu::channelInteger(_interface(), RChannelPropertyType::iClientSupportChangeControl) > 0;
}

bool RemoteDesktopVM::_tryApplyPendingChangeControlPermission() {
  const std::optional<int> mask = ChangeControlPermissionStore::share().remove();
  if (!mask) return false;
  _applyChangeControlPermissionMask(*mask);
  return true;
}

void RemoteDesktopVM::_applyChangeControlPermissionMask(int mask) {
  if ((mask & 0x08) == 0) return;
  const bool allow = (mask & 0x04) != 0;
  const bool clip = (mask & 0x02) != 0;
  const bool files = (mask & 0x01) != 0;
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const auto connector = _interface();
  propertyData.keyMousePermission = allow;
  enableControl = allow;
  updatePluginEnableControl(pluginType == PluginType::desktop && allow);
  propertyData.clipPermission = clip;
  propertyData.dragDropPermission = files;
  const bool canFiles = _canClipboardFileTransfer();
  if (!clip && connector) connector->setSyncClipboardText(false, false);
  if (canFiles) {
    if (files) {
      services.applySwitch(*this, u"enableDrag"_s, true);
    } else {
      if (connector) connector->setClipboardFileTransfer(false, false);
      services.applySwitch(*this, u"disableDrag"_s, true);
    }
  }
  const bool exchange = clip || (canFiles && files);
  services.applySwitch(*this, u"switchSendClipboardContent"_s, exchange);
  services.applySwitch(*this, u"switchAcceptClipboardContent"_s, exchange);
  if (connector) connector->_setRequestKeyMouseClipDragDropAuth(clip, files, allow);
}

void RemoteDesktopVM::onChangeControlAuthRsp(int result) {
  _debugLog(u"onChangeControlAuthRsp result: "_s + QString::number(result));
  _handleChangeControlAuthRsp(result);
}

void RemoteDesktopVM::_handleChangeControlAuthRsp(int result) {
  detachHandOver(closeChangeControlWaitingSubWindow(), u"[change_control_waiting_badge_helper][close]: "_s);
  if (result == 0) return;
  const int code = reasonCode(result);
  const AppLocalizations& texts = l10n();
  switch (code) {
    case 1:
    case 8:
      return;
    case 3:
      _showChangeControlAuthResultDialog(texts.rdChangeControlResultChannelLimit(), texts.rdMenuChangeControl());
      return;
    case 4:
      _showChangeControlAuthResultDialog(texts.rdChangeControlResultRejected(), texts.rdMenuChangeControl());
      return;
    case 6:
      _showChangeControlTimeoutRetryDialog();
      return;
    case 7:
      _showChangeControlAuthResultDialog(texts.rdChangeControlResultNotLogin(), texts.rdMenuChangeControl());
      return;
    default:
      VnLogger::warning(u"[remote_desktop_vm] [_handleChangeControlAuthRsp] unknown reqType="_s +
                        QString::number(code) + u" result="_s + QString::number(result));
      return;
  }
}

void RemoteDesktopVM::_showChangeControlAuthResultDialog(const QString& content, const QString& title) {
  if (context.isNull() || isDisposed) return;
  RemoteDesktopVMServices::instance().showChangeControlResultDialog(context, title, content);
}

void RemoteDesktopVM::_showChangeControlTimeoutRetryDialog() {
  if (context.isNull() || isDisposed) return;
  detachHandOver(
      [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
        QCoro::Task<bool> asking = RemoteDesktopVMServices::instance().showChangeControlTimeoutDialog(self->context);
        const bool retry = co_await std::move(asking);
        if (!retry || self->isDisposed) co_return;
        QCoro::Task<> inviting = self->changeControl();
        co_await std::move(inviting);
      }(shared_from_this()),
      u"[remote_desktop_vm] [_showChangeControlTimeoutRetryDialog] "_s);
}
