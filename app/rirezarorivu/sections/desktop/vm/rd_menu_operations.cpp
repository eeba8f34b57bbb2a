#include "rd_menu_operations.h"

#include <QtCore/QHash>
#include <QtCore/QMetaType>
#include <QtCore/QStringList>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "kit/kit_router.h"
#include "pending.h"
#include "rd_menu_switch_dispatch.h"
#include "rd_setting_enums.h"
#include "ubw_badge_models.h"
#include "remote_desktop_vm.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<RdMenuOperations>& installedOperations() {
  static std::shared_ptr<RdMenuOperations> operations;
  return operations;
}

// Each operation's owner, by the pending-list entry that stands for it until it lands; every
// owner of the menus' operations has landed, so none stands there now.
const QHash<QString, QString>& owners() {
  static const QHash<QString, QString> table;
  return table;
}

// The split-screen operations and the permission notices by name; none for another name.
QCoro::Task<std::optional<QVariant>> runSplitScreen(RemoteDesktopVM& vm, QString name, QVariantList arguments) {
  std::shared_ptr<RemoteDesktopVM> self = vm.shared_from_this();
  const QVariant first = arguments.value(0);
  const QVariant second = arguments.value(1);
  if (name == u"switchSplitScreen"_s) {
    QCoro::Task<> switching = vm.switchSplitScreen(first.toBool(), second.toBool());
    co_await std::move(switching);
  } else if (name == u"switchSplitScreenIndex"_s) {
    QCoro::Task<> switching = vm.switchSplitScreenIndex(first.toInt());
    co_await std::move(switching);
  } else if (name == u"closeSplitScreenWindows"_s) {
    QCoro::Task<> closing = vm.closeSplitScreenWindows(first.toBool());
    co_await std::move(closing);
  } else if (name == u"closeSplitScreenIndex"_s) {
    QCoro::Task<> closing = vm.closeSplitScreenWindow(first.toInt());
    co_await std::move(closing);
  } else if (name == u"onSplitScreenCloseNotify"_s) {
    QCoro::Task<> closing = vm._onSplitScreenCloseNotify(first.toString(), second.toLongLong());
    co_await std::move(closing);
  } else if (name == u"runMethodSplitScreenEvent"_s) {
    QCoro::Task<QVariant> handling = vm._runMethodSplitScreenEvent(first.toMap(), second.toLongLong());
    const QVariant answer = co_await std::move(handling);
    co_return answer;
  } else if (name == u"sendSplitScreenForOnImageInfo"_s) {
    QCoro::Task<> sending = vm.sendSplitScreenForOnImageInfo(first.toInt(), second.toInt(), arguments.value(2).toInt());
    co_await std::move(sending);
  } else if (name == u"updateAllSplitScreenResolution"_s) {
    vm.updateAllSplitScreenResolution();
  } else if (name == u"updateAllSplitScreenFps"_s) {
    const int fps = first.metaType() == QMetaType::fromType<FPSType>() ? fpsNumber(first.value<FPSType>()) : first.toInt();
    QCoro::Task<> sending =
        vm.syncSplitScreenEvent(u"splitScreenEventSwitchFps"_s, {{u"fps"_s, fps}, {u"isLock"_s, second.toBool()}});
    co_await std::move(sending);
  } else if (name == u"updateAllSplitScreenHdr"_s) {
    QCoro::Task<> sending =
        vm.syncSplitScreenEvent(u"splitScreenEventSwitchHdr"_s, {{u"boolValue"_s, true}, {u"autoswitch"_s, false}});
    co_await std::move(sending);
  } else if (name == u"updateAllSplitScreenDesktopMode"_s) {
    const int mode = first.metaType() == QMetaType::fromType<DesktopMode>() ? int(first.value<DesktopMode>()) : first.toInt();
    QCoro::Task<> sending = vm.syncSplitScreenEvent(u"splitScreenEventSwitchDesktopMode"_s, {{u"mode"_s, mode}});
    co_await std::move(sending);
  } else if (name == u"updateAllSplitScreenClarity"_s) {
    if (first.metaType() != QMetaType::fromType<Clarity>()) co_return QVariant();
    const Clarity clarity = first.value<Clarity>();
    QCoro::Task<> sending = vm.syncSplitScreenEvent(
        u"splitScreenEventSwitchClarity"_s, {{u"width"_s, clarityWidth(clarity)}, {u"height"_s, clarityHeight(clarity)}});
    co_await std::move(sending);
  } else if (name == u"updateAllSplitScreenControlDesktopRefresh"_s) {
    vm.updateAllSplitScreenControlDesktopRefresh();
  } else if (name == u"syncSplitScreenEvent"_s) {
    QCoro::Task<> sending = vm.syncSplitScreenEvent(first.toString(), second.toMap());
    co_await std::move(sending);
  } else if (name == u"updateSplitScreenDisplaySetting"_s) {
    RdSplitScreenData* data = vm.propertyData.getSplitScreenData(first.toInt());
    if (data && second.canConvert<RDisplaySettingItem>()) data->currentDisplaySetting = second.value<RDisplaySettingItem>();
    const QVariant type = arguments.value(2);
    if (data && type.canConvert<RDisplaySettingType>()) data->currentDisplaySettingType = type.value<RDisplaySettingType>();
  } else if (name == u"sendSplitScreenWhiteboard"_s) {
    // The whiteboard's show or hide goes to every split-screen window.
    QList<int> channels;
    for (const auto& [index, data] : vm.propertyData.splitScreenData.entries()) channels.append(data.channelId);
    for (const int channel : channels) {
      QCoro::Task<> sending = vm.sendSplitScreenWhiteboard(channel, first.toBool());
      co_await std::move(sending);
    }
  } else if (name == u"onSplitScreenGuideSelect"_s) {
    vm.onSplitScreenGuideSelect(first.toBool());
  } else if (name == u"syncAllSplitScreenMousePermission"_s) {
    QCoro::Task<> syncing = vm.syncAllSplitScreenMousePermission();
    co_await std::move(syncing);
  } else if (name == u"syncSplitScreenFileDrag"_s) {
    QCoro::Task<> syncing = vm.syncSplitScreenFileDrag(first.toBool());
    co_await std::move(syncing);
  } else if (name == u"showPeerPermissionRequest"_s || name == u"_closePeerPermissionRequest"_s ||
             name == u"showPeerRejectPermissionRequest"_s || name == u"showPeerNotAcceptPermissionRequest"_s) {
    // The kind by its name ("keyboardMouse", "clipboard", "file") or its index.
    const QString text = first.toString();
    const UbwKmPermissionWindowType kind = text == u"file"_s || text == u"2"_s ? UbwKmPermissionWindowType::file
                                           : text == u"clipboard"_s || text == u"1"_s
                                               ? UbwKmPermissionWindowType::clipboard
                                               : UbwKmPermissionWindowType::keyboardMouse;
    QCoro::Task<> noticing = name == u"showPeerPermissionRequest"_s         ? vm.showPeerPermissionRequest(kind)
                             : name == u"_closePeerPermissionRequest"_s      ? vm._closePeerPermissionRequest(kind)
                             : name == u"showPeerRejectPermissionRequest"_s  ? vm.showPeerRejectPermissionRequest(kind)
                                                                             : vm.showPeerNotAcceptPermissionRequest(kind);
    co_await std::move(noticing);
  } else if (name == u"_queryHostClipPermissionFromMainScreen"_s) {
    QCoro::Task<QVariant> asking = vm._queryHostClipPermissionFromMainScreen();
    const QVariant answer = co_await std::move(asking);
    co_return answer;
  } else {
    co_return std::nullopt;
  }
  co_return QVariant();
}

}  // namespace

RdMenuOperations& RdMenuOperations::instance() {
  static RdMenuOperations defaults;
  return installedOperations() ? *installedOperations() : defaults;
}

void RdMenuOperations::install(std::shared_ptr<RdMenuOperations> operations) { installedOperations() = std::move(operations); }

QString RdMenuOperations::pendingEntryOf(const QString& name) { return owners().value(name); }

QCoro::Task<QVariant> RdMenuOperations::run(RemoteDesktopVM& viewModel, QString name, QVariantList arguments) {
  // The session switches (resolution, screens, picture, modes, relay channel, privacy screen).
  QCoro::Task<std::optional<QVariant>> switching = runSessionSwitch(viewModel, name, arguments);
  const std::optional<QVariant> switched = co_await std::move(switching);
  if (switched) co_return *switched;
  // The keyboard-and-mouse operations whose owners have landed.
  const QVariant first = arguments.value(0);
  // Leaving the session.
  if (name == u"showQuitDialog"_s) {
    QCoro::Task<> asking = viewModel.showQuitDialog(first.value<QWidget*>());
    co_await std::move(asking);
    co_return QVariant();
  }
  if (name == u"menuActionQuit"_s) {
    QWidget* root = Global::appContextOrNull();
    const QPointer<QWidget> outer = root != nullptr ? QPointer<QWidget>(root) : viewModel.context;
    QCoro::Task<> leaving = viewModel.menuActionQuit(outer, first.value<QWidget*>());
    co_await std::move(leaving);
    co_return QVariant();
  }
  if (name == u"menuQuit"_s) {
    viewModel.menuQuit();
    co_return QVariant();
  }
  if (name == u"dismissQuitDialog"_s) {
    viewModel.dismissQuitDialog();
    co_return QVariant();
  }
  // The clipboard directions and the permissions the controlled side grants.
  if (name == u"switchSendClipboardContent"_s || name == u"switchAcceptClipboardContent"_s ||
      name == u"switchSyncClipboardText"_s || name == u"switchClipboardFileTransfer"_s ||
      name == u"switchOperateRemoteMouse"_s) {
    const bool on = first.toBool();
    QCoro::Task<> switching = name == u"switchSendClipboardContent"_s     ? viewModel.switchSendClipboardContent(on)
                              : name == u"switchAcceptClipboardContent"_s ? viewModel.switchAcceptClipboardContent(on)
                              : name == u"switchSyncClipboardText"_s      ? viewModel.switchSyncClipboardText(on)
                              : name == u"switchClipboardFileTransfer"_s  ? viewModel.switchClipboardFileTransfer(on)
                                                                          : viewModel.switchOperateRemoteMouse(on);
    co_await std::move(switching);
    co_return QVariant();
  }
  if (name == u"switchSendAndAcceptClipboardContent"_s) {
    QCoro::Task<> switching = viewModel.switchSendAndAcceptClipboardContent(first.toBool(), arguments.value(1).toBool());
    co_await std::move(switching);
    co_return QVariant();
  }
  // Seamless mode.
  if (name == u"startSeamless"_s) {
    QCoro::Task<> starting = viewModel.startSeamless();
    co_await std::move(starting);
    co_return QVariant();
  }
  // Screenshots and recordings.
  if (name == u"openScreenShot"_s) {
    QCoro::Task<QString> shooting = viewModel.openScreenShot(first.isValid() ? first.toInt() : viewModel.channelId,
                                                             viewModel.context, arguments.value(1).toBool());
    const QString path = co_await std::move(shooting);
    co_return path;
  }
  if (name == u"startRecord"_s) {
    QCoro::Task<> starting = viewModel.startRecord();
    co_await std::move(starting);
    co_return QVariant();
  }
  if (name == u"closeRecord"_s) {
    QCoro::Task<> stopping = viewModel.closeRecord(first.toBool());
    co_await std::move(stopping);
    co_return QVariant();
  }
  if (name == u"switchRecordVideoMode"_s) {
    std::optional<RecordVideoEnum> mode;
    if (first.metaType() == QMetaType::fromType<RecordVideoEnum>()) mode = first.value<RecordVideoEnum>();
    if (first.metaType() == QMetaType::fromType<QString>()) {
      const QString text = first.toString();
      if (text.compare(u"localRecord"_s, Qt::CaseInsensitive) == 0) mode = RecordVideoEnum::localRecord;
      if (text.compare(u"cloudRecord"_s, Qt::CaseInsensitive) == 0) mode = RecordVideoEnum::cloudRecord;
    }
    if (!mode) {
      VnLogger::warning(u"[rd_menu_operations] [run] switchRecordVideoMode without a mode"_s);
      co_return QVariant();
    }
    QCoro::Task<> switching = viewModel.switchRecordVideoMode(*mode);
    co_await std::move(switching);
    co_return QVariant();
  }
  if (name == u"saveCloudRecordRememberSwitch"_s) {
    const QString hostId = first.toString().isEmpty() ? viewModel.remoteId : first.toString();
    QCoro::Task<> saving = viewModel.saveCloudRecordRememberSwitch(viewModel.propertyData.cloudRecordRememberSwitch, hostId);
    co_await std::move(saving);
    co_return QVariant();
  }
  if (name == u"switchPlayOtherVoice"_s) {
    // From the menu: the lag toast and a save; the session's own apply passes no context.
    const QVariant toastContext = arguments.value(1);
    const QPointer<QWidget> where =
        arguments.size() > 1 ? toastContext.value<QWidget*>() : viewModel.context.data();
    QCoro::Task<> switching =
        viewModel.switchPlayOtherVoice(first.toBool(), where, arguments.size() > 2 ? arguments.value(2).toBool() : true);
    co_await std::move(switching);
    co_return QVariant();
  }
  if (name == u"setAiReportStart"_s) {
    viewModel.setAiReportStart(first.toBool());
    co_return QVariant();
  }
  // USB mapping and the session's diagnosis.
  if (name == u"switchUsbipMapping"_s) {
    QCoro::Task<> switching = viewModel.switchUsbipMapping(first.toBool());
    co_await std::move(switching);
    co_return QVariant();
  }
  if (name == u"switchDesktopEnableDiagnosis"_s) {
    viewModel.switchDesktopEnableDiagnosis(first.toBool());
    co_return QVariant();
  }
  if (name == u"closeDesktopDiagnosis"_s) {
    viewModel.closeDesktopDiagnosis();
    co_return QVariant();
  }
  if (name == u"startNetworkTimer"_s) {
    viewModel.startNetworkTimer();
    co_return QVariant();
  }
  if (name == u"closeNetworkTimer"_s || name == u"stopDiagnosisNetworkTimer"_s) {
    viewModel.closeNetworkTimer();
    co_return QVariant();
  }
  if (name == u"getControlledDeviceInfoFromInterface"_s) {
    co_return QVariant::fromValue(viewModel.getControlledDeviceInfoFromInterface());
  }
  // Cloud mapping.
  if (name == u"openCloudStorage"_s) {
    QCoro::Task<> opening = viewModel.openCloudStorage(first.toBool());
    co_await std::move(opening);
    co_return QVariant();
  }
  if (name == u"switchCloudStoragePermission"_s && first.metaType() == QMetaType::fromType<CloudStoragePermissionMode>()) {
    QCoro::Task<> switching = viewModel.switchCloudStoragePermission(first.value<CloudStoragePermissionMode>());
    co_await std::move(switching);
    co_return QVariant();
  }
  if (name == u"setRemoteMouse"_s) {
    using Cancel = std::function<void(bool)>;
    const QVariant second = arguments.value(1);
    const Cancel cancel = second.metaType() == QMetaType::fromType<Cancel>() ? second.value<Cancel>() : Cancel();
    viewModel.setRemoteMouse(first.toBool(), cancel);
    co_return QVariant();
  }
  if (name == u"yelvoNotSupportDialog"_s) {
    QCoro::Task<> asking = viewModel.yelvoNotSupportDialog();
    co_await std::move(asking);
    co_return QVariant();
  }
  if (name == u"setGameMouse"_s) {
    QCoro::Task<> switching = viewModel.setGameMouse(viewModel.context, first.toBool());
    co_await std::move(switching);
    co_return QVariant();
  }
  if ((name == u"switchPcRotateScreen"_s || name == u"switchMouseRotate"_s) &&
      first.metaType() == QMetaType::fromType<BoxRotation>()) {
    const auto rotation = first.value<BoxRotation>();
    if (name == u"switchMouseRotate"_s) {
      viewModel.switchMouseRotate(rotation);
      co_return QVariant();
    }
    QCoro::Task<> rotating = viewModel.switchPcRotateScreen(rotation);
    co_await std::move(rotating);
    co_return QVariant();
  }
  if (name == u"setImmerseMode"_s) {
    QCoro::Task<> switching = viewModel.setImmerseMode(first.toBool(), viewModel.context);
    co_await std::move(switching);
    co_return QVariant();
  }
  if ((name == u"sendShortcutKeys"_s || name == u"sendMacShortcutKeys"_s) &&
      first.metaType() == QMetaType::fromType<BubbleShortcutKeysType>()) {
    const auto type = first.value<BubbleShortcutKeysType>();
    QCoro::Task<> sending =
        name == u"sendShortcutKeys"_s ? viewModel.sendShortcutKeys(type) : viewModel.sendMacShortcutKeys(type);
    co_await std::move(sending);
    co_return QVariant();
  }
  if (name == u"sendMobileKey"_s && first.metaType() == QMetaType::fromType<MobileKeyBoard>()) {
    viewModel.sendMobileKey(first.value<MobileKeyBoard>());
    co_return QVariant();
  }
  if (name == u"switchMobileImageQuality"_s && first.metaType() == QMetaType::fromType<MobileImageQuality>()) {
    viewModel.switchMobileImageQuality(first.value<MobileImageQuality>());
    co_return QVariant();
  }
  if (name == u"switchEnableClientIME"_s) {
    viewModel.switchEnableClientIME(first.toBool());
    co_return QVariant();
  }
  if (name == u"_openKeyboard"_s || name == u"_dismissKeyboard"_s) {
    name == u"_openKeyboard"_s ? viewModel._openKeyboard() : viewModel._dismissKeyboard();
    co_return QVariant();
  }
  if (name == u"setWhiteBoardVisiable"_s) {
    viewModel.setWhiteBoardVisiable(first.toBool());
    co_return QVariant();
  }
  if (name == u"switchMobileRotateScreen"_s) {
    viewModel.switchMobileRotateScreen();
    co_return QVariant();
  }
  if (name == u"releaseFoldShare"_s) {
    QCoro::Task<> releasing = viewModel.releaseFoldShare();
    co_await std::move(releasing);
    co_return QVariant();
  }
  // Automatic unlock, the phone PIN and the hand-over.
  if (name == u"_setAutoUnlockClient"_s) co_return viewModel._setAutoUnlockClient(first.toBool());
  if (name == u"_setAutoUnlockClientWithBiometric"_s) co_return viewModel._setAutoUnlockClientWithBiometric(first.toBool());
  if (name == u"_onClickKvmUnlockPhone"_s || name == u"_showKvmUnlockPhoneDialog"_s || name == u"_sendKvmUnlockPhone"_s ||
      name == u"changeControl"_s) {
    QCoro::Task<> running = name == u"_onClickKvmUnlockPhone"_s   ? viewModel._onClickKvmUnlockPhone(first.toBool())
                            : name == u"_showKvmUnlockPhoneDialog"_s ? viewModel._showKvmUnlockPhoneDialog()
                            : name == u"_sendKvmUnlockPhone"_s       ? viewModel._sendKvmUnlockPhone()
                                                                     : viewModel.changeControl();
    co_await std::move(running);
    co_return QVariant();
  }
  // Split screen and its events.
  QCoro::Task<std::optional<QVariant>> splitting = runSplitScreen(viewModel, name, arguments);
  const std::optional<QVariant> split = co_await std::move(splitting);
  if (split) co_return *split;
  const QString entry = pendingEntryOf(name);
  if (entry.isEmpty()) {
    VnLogger::warning(u"[rd_menu_operations] [run] no owner for "_s + name);
  } else {
    vn::Pending::reached(entry);
  }
  co_return QVariant();
}

QCoro::Task<bool> RdMenuOperations::confirm(QWidget* where, RdMenuConfirmation confirmation) {
  if (where == nullptr) co_return false;
  vn::kit::KitRouter::DialogOptions options;
  options.barrierDismissible = false;
  options.name = confirmation.name;
  QCoro::Task<QVariant> asking = vn::kit::showKitDialog(
      [confirmation](QWidget* route) -> QWidget* {
        PexaAlertDialog::Options dialog;
        dialog.context = route;
        dialog.title = confirmation.title;
        dialog.content = confirmation.content;
        dialog.cancelText = confirmation.cancelText;
        dialog.sureText = confirmation.sureText;
        QPointer<QWidget> page(route);
        dialog.cancelCallback = [page] { vn::kit::popKitRoute(page, false); };
        dialog.sureCallback = [page] { vn::kit::popKitRoute(page, true); };
        auto* card = new PexaAlertDialog(std::move(dialog));
        card->setObjectName(confirmation.name);
        return card;
      },
      where, options);
  const QVariant answer = co_await std::move(asking);
  co_return answer.toBool();
}
