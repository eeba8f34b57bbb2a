#include "rd_menu_switch_dispatch.h"

#include <QtCore/QHash>
#include <QtCore/QMetaType>
#include <QtCore/QRectF>

#include <functional>

#include "rd_setting_enums.h"
#include "remote_desktop_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

template <typename T>
std::optional<T> typed(const QVariantList& arguments, qsizetype index) {
  const QVariant value = arguments.value(index);
  if (value.metaType() != QMetaType::fromType<T>()) return std::nullopt;
  return value.value<T>();
}

bool flag(const QVariantList& arguments, qsizetype index, bool fallback) {
  return index < arguments.size() && arguments.at(index).isValid() ? arguments.at(index).toBool() : fallback;
}

using Switch = std::function<QCoro::Task<QVariant>(std::shared_ptr<RemoteDesktopVM>, QVariantList)>;

// A switch that answers nothing and does not wait.
Switch action(std::function<void(RemoteDesktopVM&, const QVariantList&)> body) {
  return [body = std::move(body)](std::shared_ptr<RemoteDesktopVM> vm, QVariantList arguments) -> QCoro::Task<QVariant> {
    body(*vm, arguments);
    co_return QVariant();
  };
}

const QHash<QString, Switch>& switches() {
  static const QHash<QString, Switch> table{
      {u"switchScreen"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         co_await vm->switchScreen(a.value(0).toInt(), flag(a, 1, true));
         co_return QVariant();
       }},
      {u"switchScreenShowState"_s, action([](RemoteDesktopVM& vm, const QVariantList& a) {
         if (const auto status = typed<ScreenShowStatus>(a, 0)) vm.switchScreenShowState(*status);
       })},
      {u"ctrlExtendDisplay"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         const bool sent = vm->ctrlExtendDisplay(flag(a, 0, true));
         co_return QVariant(sent);
       }},
      {u"switchFitMode"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         if (const auto type = typed<DesktopResolutionType>(a, 0)) co_await vm->switchFitMode(*type);
         co_return QVariant();
       }},
      {u"switchPerformanceMode"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         if (const auto mode = typed<PerformanceMode>(a, 0)) {
           co_await vm->switchPerformanceMode(*mode, false, false, flag(a, 1, true));
         }
         co_return QVariant();
       }},
      {u"switchFps"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         const auto fps = typed<FPSType>(a, 0);
         if (!fps) co_return QVariant();
         const bool applied = vm->switchFps(*fps, flag(a, 1, true));
         co_return QVariant(applied);
       }},
      {u"switchOpenLockFps"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         co_await vm->switchOpenLockFps(flag(a, 0, false), flag(a, 1, true));
         co_return QVariant();
       }},
      {u"switchClarity"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         const auto clarity = typed<Clarity>(a, 0);
         if (!clarity) co_return QVariant();
         const bool applied = co_await vm->switchClarity(*clarity, flag(a, 1, false), flag(a, 2, true));
         co_return QVariant(applied);
       }},
      {u"switchVirtualMouse"_s,
       action([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchVirtualMouse(flag(a, 0, false)); })},
      {u"switchMouseMode"_s, action([](RemoteDesktopVM& vm, const QVariantList& a) {
         if (const auto mode = typed<MouseMode>(a, 0)) vm.switchMouseMode(*mode);
       })},
      {u"switchResolution"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         if (const auto item = typed<RDisplaySettingItem>(a, 0)) co_await vm->switchResolution(*item, flag(a, 1, true));
         co_return QVariant();
       }},
      {u"switchResolutionWithControl"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         co_await vm->switchResolutionWithControl(flag(a, 0, true), flag(a, 1, true), flag(a, 2, false));
         co_return QVariant();
       }},
      {u"switchPrivacyScreen"_s, action([](RemoteDesktopVM& vm, const QVariantList& a) {
         vm.switchPrivacyScreen(flag(a, 0, false), flag(a, 1, true), flag(a, 2, false));
       })},
      {u"switchPrivacyMode"_s, action([](RemoteDesktopVM& vm, const QVariantList& a) {
         if (const auto mode = typed<PrivacyModeEnum>(a, 0)) vm.switchPrivacyMode(*mode);
       })},
      {u"switchPrivacyScreenAutoEnable"_s,
       action([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchPrivacyScreenAutoEnable(flag(a, 0, false)); })},
      {u"switchDesktopBackground"_s,
       action([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchDesktopBackground(flag(a, 0, true)); })},
      {u"calibrateBlackBorderCoordinates"_s,
       action([](RemoteDesktopVM& vm, const QVariantList& a) { vm.calibrateBlackBorderCoordinates(flag(a, 0, true)); })},
      {u"calibrateBlackBorderCoordinateWithRect"_s, action([](RemoteDesktopVM& vm, const QVariantList& a) {
         vm.calibrateBlackBorderCoordinateWithRect(flag(a, 0, true), a.value(1).toRectF());
       })},
      {u"_handleSwitchChannel"_s,
       action([](RemoteDesktopVM& vm, const QVariantList& a) { vm._handleSwitchChannel(flag(a, 0, false)); })},
      {u"forwardChannelIfNeed"_s, action([](RemoteDesktopVM& vm, const QVariantList&) { vm.forwardChannelIfNeed(); })},
      // The session's first frame ends the wait of a relay switch with its success.
      {u"handleSwitchResult"_s, action([](RemoteDesktopVM& vm, const QVariantList& a) {
         const bool success = flag(a, 0, true);
         if (success) vm.setIsWaitingSwitchChannel(false);
         vm._handleSwitchResult(success);
       })},
      {u"isWaitingSwitchChannel"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList) -> QCoro::Task<QVariant> {
         const bool waiting = vm->isWaitingSwitchChannel();
         co_return QVariant(waiting);
       }},
      {u"switchServerLine"_s, action([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchServerLine(a.value(0)); })},
      {u"setHdr"_s, action([](RemoteDesktopVM& vm, const QVariantList& a) { vm.setHdr(flag(a, 0, false)); })},
      {u"switchHardDecode"_s,
       action([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchHardDecode(flag(a, 0, false)); })},
      {u"switchRenderModel"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         if (const auto mode = typed<RenderMode>(a, 0)) co_await vm->switchRenderModel(*mode);
         co_return QVariant();
       }},
      {u"switchBitrate"_s,
       action([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchBitrate(a.value(0).toDouble()); })},
      {u"switchDesktopMode"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList a) -> QCoro::Task<QVariant> {
         const auto mode = typed<DesktopMode>(a, 0);
         if (!mode) co_return QVariant();
         const int channel = a.size() > 1 ? a.at(1).toInt() : vm->channelId;
         const bool switched = co_await vm->switchDesktopMode(*mode, channel, flag(a, 2, false));
         co_return QVariant(switched);
       }},
      {u"switchTouchScreenMode"_s,
       action([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchTouchScreenMode(flag(a, 0, false)); })},
      {u"switchScreenFlowRemotedMouse"_s,
       action([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchScreenFlowRemotedMouse(flag(a, 0, false)); })},
      {u"screenFlowRemotedMouse"_s,
       action([](RemoteDesktopVM& vm, const QVariantList& a) { vm.switchScreenFlowRemotedMouse(flag(a, 0, false)); })},
      {u"openRemoteFile"_s,
       [](std::shared_ptr<RemoteDesktopVM> vm, QVariantList) -> QCoro::Task<QVariant> {
         co_await vm->openRemoteFile();
         co_return QVariant();
       }},
      {u"setFollowDisplayAfterReconnect"_s, action([](RemoteDesktopVM& vm, const QVariantList& a) {
         vm.setFollowDisplayAfterReconnect(flag(a, 0, vm.propertyData.currentDisplayWithControl));
       })},
      {u"updateFollowDisplayOnStatus"_s,
       action([](RemoteDesktopVM& vm, const QVariantList&) { vm.updateFollowDisplayOnStatus(); })},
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
  const auto found = switches().constFind(name);
  if (found == switches().constEnd()) co_return std::nullopt;
  std::shared_ptr<RemoteDesktopVM> self = viewModel.shared_from_this();
  const Switch body = found.value();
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
  } else {
    return false;
  }
  return true;
}
