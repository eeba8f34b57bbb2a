#include "rd_menu_switch_dispatch.h"

#include <QtCore/QHash>
#include <QtCore/QMetaType>
#include <QtCore/QRectF>

#include <functional>

#include "multiple_tab_menu_controller.h"
#include "rd_setting_enums.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The tab controller rebuilds the menus this long after the window went full screen at start, when
// the window has settled into its new size.
constexpr qint64 kStartFullScreenRebuildDelayMs = 2000;

template <typename T>
std::optional<T> switchArgument(const QVariantList& arguments, qsizetype index) {
  const QVariant value = arguments.value(index);
  if (value.metaType() != QMetaType::fromType<T>()) return std::nullopt;
  return value.value<T>();
}

bool switchFlag(const QVariantList& arguments, qsizetype index, bool fallback) {
  return index < arguments.size() && arguments.at(index).isValid() ? arguments.at(index).toBool() : fallback;
}

using SwitchBody = std::function<QCoro::Task<QVariant>(std::shared_ptr<RemoteDesktopVM>, QVariantList)>;

// A switch that answers nothing and does not wait.
SwitchBody plainSwitch(std::function<void(RemoteDesktopVM&, const QVariantList&)> body) {
  return [body = std::move(body)](std::shared_ptr<RemoteDesktopVM> vm, QVariantList arguments) -> QCoro::Task<QVariant> {
    body(*vm, arguments);
    co_return QVariant();
  };
}

const QHash<QString, SwitchBody>& sessionSwitchTable() {
  static const QHash<QString, SwitchBody> table{
      {u"switchScreen"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         co_await vm->switchScreen(a.value(0).toInt(), switchFlag(a, 1, true));
         co_return QVariant();
       }},
      {u"switchScreenShowState"_s, plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) {
         if (const auto status = switchArgument<ScreenShowStatus>(a, 0)) vm.switchScreenShowState(*status);
       })},
      {u"ctrlExtendDisplay"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         const bool sent = vm->ctrlExtendDisplay(switchFlag(a, 0, true));
         co_return QVariant(sent);
       }},
      {u"switchFitMode"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         if (const auto type = switchArgument<DesktopResolutionType>(a, 0)) co_await vm->switchFitMode(*type);
         co_return QVariant();
       }},
      {u"switchPerformanceMode"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         if (const auto mode = switchArgument<PerformanceMode>(a, 0)) {
           co_await vm->switchPerformanceMode(*mode, false, false, switchFlag(a, 1, true));
         }
         co_return QVariant();
       }},
      {u"switchFps"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         const auto fps = switchArgument<FPSType>(a, 0);
         if (!fps) co_return QVariant();
         const bool applied = vm->switchFps(*fps, switchFlag(a, 1, true));
         co_return QVariant(applied);
       }},
      {u"switchOpenLockFps"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         co_await vm->switchOpenLockFps(switchFlag(a, 0, false), switchFlag(a, 1, true));
         co_return QVariant();
       }},
      {u"switchClarity"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         const auto clarity = switchArgument<Clarity>(a, 0);
         if (!clarity) co_return QVariant();
         const bool applied = co_await vm->switchClarity(*clarity, switchFlag(a, 1, false), switchFlag(a, 2, true));
         co_return QVariant(applied);
       }},
      {u"switchVirtualMouse"_s,
       plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchVirtualMouse(switchFlag(a, 0, false)); })},
      {u"switchMouseMode"_s, plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) {
         if (const auto mode = switchArgument<MouseMode>(a, 0)) vm.switchMouseMode(*mode);
       })},
      {u"switchResolution"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         if (const auto item = switchArgument<RDisplaySettingItem>(a, 0)) co_await vm->switchResolution(*item, switchFlag(a, 1, true));
         co_return QVariant();
       }},
      {u"switchResolutionWithControl"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         co_await vm->switchResolutionWithControl(switchFlag(a, 0, true), switchFlag(a, 1, true), switchFlag(a, 2, false));
         co_return QVariant();
       }},
      {u"switchPrivacyScreen"_s, plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) {
         vm.switchPrivacyScreen(switchFlag(a, 0, false), switchFlag(a, 1, true), switchFlag(a, 2, false));
       })},
      {u"switchPrivacyMode"_s, plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) {
         if (const auto mode = switchArgument<PrivacyModeEnum>(a, 0)) vm.switchPrivacyMode(*mode);
       })},
      {u"switchPrivacyScreenAutoEnable"_s,
       plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchPrivacyScreenAutoEnable(switchFlag(a, 0, false)); })},
      {u"switchDesktopBackground"_s,
       plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchDesktopBackground(switchFlag(a, 0, true)); })},
      {u"calibrateBlackBorderCoordinates"_s,
       plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) { vm.calibrateBlackBorderCoordinates(switchFlag(a, 0, true)); })},
      {u"calibrateBlackBorderCoordinateWithRect"_s, plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) {
         vm.calibrateBlackBorderCoordinateWithRect(switchFlag(a, 0, true), a.value(1).toRectF());
       })},
      {u"_handleSwitchChannel"_s,
       plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) { vm._handleSwitchChannel(switchFlag(a, 0, false)); })},
      {u"forwardChannelIfNeed"_s, plainSwitch([](RemoteDesktopVM& vm, const QVariantList&) { vm.forwardChannelIfNeed(); })},
      // The session's first frame ends the wait of a relay switch with its success.
      {u"handleSwitchResult"_s, plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) {
         const bool success = switchFlag(a, 0, true);
         if (success) vm.setIsWaitingSwitchChannel(false);
         vm._handleSwitchResult(success);
       })},
      {u"isWaitingSwitchChannel"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList) -> QCoro::Task<QVariant> {
         const bool waiting = vm->isWaitingSwitchChannel();
         co_return QVariant(waiting);
       }},
      {u"switchServerLine"_s, plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchServerLine(a.value(0)); })},
      {u"setHdr"_s, plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) { vm.setHdr(switchFlag(a, 0, false)); })},
      {u"switchHardDecode"_s,
       plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchHardDecode(switchFlag(a, 0, false)); })},
      {u"switchRenderModel"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         if (const auto mode = switchArgument<RenderMode>(a, 0)) co_await vm->switchRenderModel(*mode);
         co_return QVariant();
       }},
      {u"switchBitrate"_s,
       plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchBitrate(a.value(0).toDouble()); })},
      {u"switchDesktopMode"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         const auto mode = switchArgument<DesktopMode>(a, 0);
         if (!mode) co_return QVariant();
         const int channel = a.size() > 1 ? a.at(1).toInt() : vm->channelId;
         const bool switched = co_await vm->switchDesktopMode(*mode, channel, switchFlag(a, 2, false));
         co_return QVariant(switched);
       }},
      {u"switchTouchScreenMode"_s,
       plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchTouchScreenMode(switchFlag(a, 0, false)); })},
      {u"switchScreenFlowRemotedMouse"_s,
       plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchScreenFlowRemotedMouse(switchFlag(a, 0, false)); })},
      {u"screenFlowRemotedMouse"_s,
       plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchScreenFlowRemotedMouse(switchFlag(a, 0, false)); })},
      {u"openRemoteFile"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList) -> QCoro::Task<QVariant> {
         co_await vm->openRemoteFile();
         co_return QVariant();
       }},
      {u"setFollowDisplayAfterReconnect"_s, plainSwitch([](RemoteDesktopVM& vm, const QVariantList& a) {
         vm.setFollowDisplayAfterReconnect(switchFlag(a, 0, vm.propertyData.currentDisplayWithControl));
       })},
      {u"updateFollowDisplayOnStatus"_s,
       plainSwitch([](RemoteDesktopVM& vm, const QVariantList&) { vm.updateFollowDisplayOnStatus(); })},
      {u"startCheckisSupportFollowdisplay"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList) -> QCoro::Task<QVariant> {
         co_await vm->startCheckisSupportFollowdisplay();
         co_return QVariant();
       }},
  };
  return table;
}

}  // namespace

QCoro::Task<std::optional<QVariant>> runSessionSwitch(RemoteDesktopVM& viewModel, QString name, QVariantList arguments) {
  const auto found = sessionSwitchTable().constFind(name);
  if (found == sessionSwitchTable().constEnd()) co_return std::nullopt;
  std::shared_ptr<RemoteDesktopVM> self = viewModel.shared_from_this();
  const SwitchBody body = found.value();
  QCoro::Task<QVariant> running = body(self, std::move(arguments));
  const QVariant answer = co_await std::move(running);
  co_return std::optional<QVariant>(answer);
}

bool applySessionSwitch(RemoteDesktopVM& viewModel, const QString& name, const QVariant& value) {
  RemoteDesktopVM& vm = viewModel;
  if (name == u"switchPerformanceMode"_s) {
    const std::optional<PerformanceMode> mode =
        value.metaType() == QMetaType::fromType<PerformanceMode>()
            ? std::optional<PerformanceMode>(value.value<PerformanceMode>())
            : EnumParser::parseOrNull<PerformanceMode>(value.toString());
    if (!mode) return true;
    // A silent re-apply that lowers a choice the remote display no longer takes.
    QCoro::Task<> applying = vm.switchPerformanceMode(*mode, true, false, false);
    return true;
  }
  if (name == u"checkIsSupportScreenFlowRemotedMouse"_s) {
    vm._checkIsSupportScreenFlowRemotedMouse();
  } else if (name == u"switchScreenFlowRemotedMouse"_s) {
    vm.switchScreenFlowRemotedMouse(value.toBool());
  } else if (name == u"checkIsSupportTouchScreenMode"_s) {
    vm._checkIsSupportTouchScreenMode();
  } else if (name == u"checkIsSupportBitrate"_s) {
    vm._checkIsSupportBitrate();
  } else if (name == u"switchBitrate"_s) {
    vm.switchBitrate(value.toDouble());
  } else if (name == u"switchHardDecode"_s) {
    vm.switchHardDecode(value.toBool());
  } else if (name == u"startCheckisSupportFollowdisplay"_s) {
    QCoro::Task<> checking = vm.startCheckisSupportFollowdisplay();
  } else if (name == u"switchSendClipboardContent"_s) {
    QCoro::Task<> switching = vm.switchSendClipboardContent(value.toBool());
  } else if (name == u"switchAcceptClipboardContent"_s) {
    QCoro::Task<> switching = vm.switchAcceptClipboardContent(value.toBool());
  } else if (name == u"syncSendClipboardContent"_s) {
    vm.syncSendClipboardContent();
  } else if (name == u"syncAcceptClipboardContent"_s) {
    vm.syncAcceptClipboardContent();
  } else if (name == u"switchAutomaticRcMute"_s) {
    vm.switchAutomaticRcMute(value.toBool());
  } else if (name == u"enableDrag"_s) {
    QCoro::Task<> enabling = vm.enableDrag();
  } else if (name == u"disableDrag"_s) {
    QCoro::Task<> disabling = vm.disableDrag();
  } else if (name == u"switchSplitScreen"_s) {
    // The stored choice at session start: a host that no longer offers split screen clears it.
    QCoro::Task<> starting = [](std::shared_ptr<RemoteDesktopVM> self, bool on) -> QCoro::Task<> {
      if (self->propertyData.screenCount == 0) {
        QCoro::Task<int> counting = RemoteDesktopVMServices::instance().initScreenCount(*self);
        co_await std::move(counting);
      }
      self->isSupportSplitScreen = self->supportsSplitScreen();
      if (!self->isSupportSplitScreen) {
        self->propertyData.splitScreenEnable = false;
        co_return;
      }
      QCoro::Task<> switching = self->switchSplitScreen(on);
      co_await std::move(switching);
    }(vm.shared_from_this(), value.toBool());
  } else if (name == u"switchPlayOtherVoice"_s) {
    // Pushed at start, so it keeps what is stored rather than saving it again.
    QCoro::Task<> playing = vm.switchPlayOtherVoice(value.toBool(), {}, false);
  } else if (name == u"setRemoteMouse"_s) {
    vm.setRemoteMouse(value.toBool());
  } else if (name == u"setGameMouse"_s) {
    QCoro::Task<> switching = vm.setGameMouse(vm.context, value.toBool());
  } else if (name == u"openFolderShare"_s) {
    QCoro::Task<> sharing = vm.openFolderShare(vm.context, value.toBool());
  } else if (name == u"openCloudStorage"_s) {
    QCoro::Task<> mapping = vm.openCloudStorage(value.toBool());
  } else if (name == u"checkIsSupportChangeControl"_s) {
    vm._checkIsSupportChangeControl();
  } else if (name == u"setAiReportStart"_s) {
    vm.setAiReportStart(value.toBool());
  } else if (name == u"startRecord"_s) {
    // The snapshot's recording resumes in the mode it was taken in.
    if (const auto mode = EnumParser::parseOrNull<RecordVideoEnum>(value.toString())) {
      vm.propertyData.recordVideoModeEnum = *mode;
    }
    QCoro::Task<> recording = vm.startRecord();
  } else if (name == u"notifyBuildRdMenuList"_s) {
    vm._switchDelay(kStartFullScreenRebuildDelayMs, [](RemoteDesktopVM& later) {
      if (later.multipleTabController) later.multipleTabController->notifyBuildRdMenuList();
    });
  } else if (name == u"followVnccDisplay"_s) {
    const QVariantList size = value.toList();
    RDisplaySettingType type;
    type.followType = RdisplayFollowSettingType::followVnccDisplay;
    type.width = size.value(0).toInt();
    type.height = size.value(1).toInt();
    vm.propertyData.currentDisplaySettingType = type;
  } else {
    VnLogger::warning(u"[rd_menu_switch_dispatch] [applySessionSwitch] no session switch named "_s + name);
    return false;
  }
  return true;
}
