// Every tap on the toolbar, its cascading menus and the bottom menu of a mobile host arrives here:
// the dispatch runs the operation its tap type names, sends the entry's analytics event and
// rebuilds the menu tree a second later. It never looks at an entry's id.
#include <QtCore/QDebug>
#include <QtCore/QString>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "global.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multi_window.h"
#include "multiple_tab_menu_controller.h"
#include "rd_menu_operations.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "safe_cast.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kTapRebuildDelayMs = 1000;

const QString kPageDesktop = u"远程电脑桌面_桌面"_s;
const QString kPageTabBar = u"远程电脑桌面_标签栏"_s;
const QString kPageFloatingBall = u"远程电脑桌面_悬浮球"_s;
const QString kPageSecurity = u"远程电脑桌面_安全"_s;
const QString kPageKeyMouse = u"远程电脑桌面_键鼠"_s;
const QString kPageFile = u"远程电脑桌面_文件"_s;
const QString kPageInteraction = u"远程电脑桌面_互动"_s;
const QString kPageMore = u"远程电脑桌面_更多"_s;
const QString kPagePhoneMode = u"远程擎擎桌面_手机模式"_s;
const QString kPageCasting = u"投屏_投屏界面"_s;

QString tapSwitchValue(const QVariant& value) { return value.toBool() ? u"开启"_s : u"关闭"_s; }

template <typename T>
bool tapHolds(const QVariant& value) {
  return value.metaType() == QMetaType::fromType<T>();
}

void tapPrint(const QString& line) { qDebug().noquote() << line; }

QString tapValueText(const QVariant& value) {
  if (!value.isValid()) return u"null"_s;
  const QString text = value.toString();
  return text.isEmpty() && value.typeId() != QMetaType::QString ? QString::fromUtf8(value.typeName()) : text;
}

}  // namespace

BubbleShortcutKeysType bubble_shortcut_keys::parseFromBubbleMenuTapType(BubbleMenuTapType tapType) {
  switch (tapType) {
    case BubbleMenuTapType::shortcutWinL: return BubbleShortcutKeysType::shortcutWinL;
    case BubbleMenuTapType::shortcutOpenExplorer: return BubbleShortcutKeysType::shortcutOpenExplorer;
    case BubbleMenuTapType::shortcutLogoffRemote: return BubbleShortcutKeysType::shortcutLogoffRemote;
    case BubbleMenuTapType::shortcutOpenConsole: return BubbleShortcutKeysType::shortcutOpenConsole;
    case BubbleMenuTapType::shortcutOpenTaskManager: return BubbleShortcutKeysType::shortcutOpenTaskManager;
    case BubbleMenuTapType::shortcutShutdownRemote: return BubbleShortcutKeysType::shortcutShutdownRemote;
    case BubbleMenuTapType::shortcutRestartRemote: return BubbleShortcutKeysType::shortcutRestartRemote;
    case BubbleMenuTapType::shortcutOpenDispatchCenter: return BubbleShortcutKeysType::shortcutOpenDispatchCenter;
    case BubbleMenuTapType::shortcutShowDesktop: return BubbleShortcutKeysType::shortcutShowDesktop;
    case BubbleMenuTapType::shortcutShowAPPWindows: return BubbleShortcutKeysType::shortcutShowAPPWindows;
    case BubbleMenuTapType::shortcutSwitchDesktopLeft: return BubbleShortcutKeysType::shortcutSwitchDesktopLeft;
    case BubbleMenuTapType::shortcutSwitchDesktopRight: return BubbleShortcutKeysType::shortcutSwitchDesktopRight;
    default: return BubbleShortcutKeysType::shortcutCtrlAltDel;
  }
}

QCoro::Task<QVariant> RemoteDesktopVM::_menuOperation(QString name, QVariantList arguments) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  QCoro::Task<QVariant> running = RdMenuOperations::instance().run(*self, std::move(name), std::move(arguments));
  const QVariant answer = co_await std::move(running);
  co_return answer;
}

void RemoteDesktopVM::_scheduleTapRebuild() {
  std::erase_if(_tapRebuilds, [](const std::unique_ptr<vn::toolkit::Timer>& timer) { return !timer->isActive(); });
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  _tapRebuilds.push_back(vn::toolkit::singleShot(kTapRebuildDelayMs, [weak] {
    const auto self = weak.lock();
    if (!self || self->isDisposed) return;
    RemoteDesktopVMServices::instance().buildRdMenuList(*self);
  }));
}

void RemoteDesktopVM::handlingTapEvents(const std::shared_ptr<BubbleMenuItemModel>& item) {
  if (!item || isDisposed) return;
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const BubbleMenuTapType tap = item->tapType.value_or(BubbleMenuTapType::menuTool);
  const QVariant value = item->value;
  tapPrint(u"menuModel:"_s + item->title.value_or(QString()) + u" tapType:"_s + QString::number(int(tap)) + u" value:"_s +
        tapValueText(value) + u",isShowKeyboard: "_s + (isShowKeyboard ? u"true"_s : u"false"_s));
  if (tap != BubbleMenuTapType::menuWheel && showPointerModeWheel) {
    showPointerModeWheel = false;
    _notifyListeners();
  }
  const auto event = [&services](const QString& page, const QString& action, const QString& eventValue = {}) {
    services.sendDataAnalysisEvent(page, action, eventValue);
  };
  const QString byMenu =
      multipleTabController && multipleTabController->displayedMenuType.has_value() ? kPageTabBar : kPageDesktop;
  const auto rebuildNow = [this, &services] { services.buildRdMenuList(*this); };
  const auto run = [this](const QString& name, QVariantList arguments = {}) {
    QCoro::Task<QVariant> running = _menuOperation(name, std::move(arguments));
  };
  const auto customPerformance = [run](const QVariant& showToast) {
    run(u"switchPerformanceMode"_s, {QVariant::fromValue(PerformanceMode::custom), showToast});
  };
  RdPropertyData& p = propertyData;

  switch (tap) {
    case BubbleMenuTapType::menuTool:
      if (isShowKeyboard) run(u"_dismissKeyboard"_s);
      break;
    case BubbleMenuTapType::menuKeyboard:
      run(isShowKeyboard ? u"_dismissKeyboard"_s : u"_openKeyboard"_s);
      break;
    case BubbleMenuTapType::menuWheel:
      showPointerModeWheel = true;
      _notifyListeners();
      tapPrint(u"RemoteDesktopVM: menuWheel"_s);
      break;
    case BubbleMenuTapType::quit:
      if (multipleTabController && multipleTabController->supportMultipleTab()) {
        // The tab window closes the tab of this host and feature itself.
        const QString windowId = services.subWindowId().value_or(QString());
        QCoro::Task<QVariant> sending = services.sendMessageToWindow(
            u"InnerClosePlugin"_s, windowId, QVariantMap{{u"remoteId"_s, remoteId}, {u"pluginType"_s, int(pluginType)}});
      } else {
        run(u"showQuitDialog"_s);
      }
      tapPrint(u"退出"_s);
      break;
    case BubbleMenuTapType::seamless:
      run(u"startSeamless"_s);
      tapPrint(u"应用融合"_s);
      break;
    case BubbleMenuTapType::menuFullscreen: {
      QCoro::Task<> toggling = handleSetFullScreen();
      tapPrint(u"菜单上-全屏"_s);
      break;
    }
    case BubbleMenuTapType::menuScreen: {
      event(kPageFloatingBall, u"切换屏幕"_s);
      const int next = p.screenIndex + 1 < p.screenCount ? p.screenIndex + 1 : 0;
      run(u"switchScreen"_s, {next});
      rebuildNow();
      tapPrint(u"菜单上-切换屏幕"_s);
      break;
    }
    case BubbleMenuTapType::splitScreen:
      if (tapHolds<bool>(value)) run(u"switchSplitScreen"_s, {value});
      event(kPageDesktop, u"切换屏幕_分屏"_s, tapSwitchValue(value));
      tapPrint(u"分屏"_s);
      break;
    case BubbleMenuTapType::screens:
      if (tapHolds<ScreenShowStatus>(value)) {
        run(u"switchScreenShowState"_s, {value});
        event(kPageDesktop, u"切换屏幕_单屏"_s);
        tapPrint(u"分屏/合屏"_s);
      } else {
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
          run(p.splitScreenEnable ? u"switchSplitScreenIndex"_s : u"switchScreen"_s, {value.toInt()});
        }
        event(kPageDesktop, u"切换屏幕"_s);
        tapPrint(u"切换屏幕"_s);
      }
      break;
    case BubbleMenuTapType::screenFlowRemotedMouse:
      if (tapHolds<bool>(value)) {
        run(u"switchScreenFlowRemotedMouse"_s, {value});
        event(kPageDesktop, u"跟随被控鼠标所在显示器"_s, tapSwitchValue(value));
      }
      tapPrint(u"跟随被控鼠标所在显示器"_s);
      break;
    case BubbleMenuTapType::remoteVirtualScreen:
      if (tapHolds<RemoteVirtualScreenType>(value)) {
        const bool add = value.value<RemoteVirtualScreenType>() == RemoteVirtualScreenType::add;
        run(u"ctrlExtendDisplay"_s, {add});
        event(kPageDesktop, add ? u"创建虚拟屏"_s : u"删除虚拟屏"_s);
      }
      break;
    case BubbleMenuTapType::screenSize:
      if (tapHolds<DesktopResolutionType>(value)) {
        const auto fit = value.value<DesktopResolutionType>();
        run(u"switchFitMode"_s, {value});
        if (pluginType == PluginType::fastcodeProject) {
          event(kPageCasting, u"投屏菜单_屏幕比例"_s,
                fit == DesktopResolutionType::auto_ ? l10n().rdMenuAuto() : l10n().rdMenuOrigin());
        }
        tapPrint(u"修改屏幕尺寸: "_s + toString(fit));
      }
      break;
    case BubbleMenuTapType::performanceMode:
      if (tapHolds<PerformanceMode>(value)) {
        run(u"switchPerformanceMode"_s, {value, true});
        rebuildNow();
        event(byMenu, u"性能模式"_s, performanceModeLabel(value.value<PerformanceMode>()));
      }
      tapPrint(u"修改性能模式"_s);
      break;
    case BubbleMenuTapType::performanceModeCollapsed:
      p.currentPerformanceModeisExpanded = item->isExpanded;
      tapPrint(u"具体设置收起/放开"_s);
      break;
    case BubbleMenuTapType::frameRate:
      if (tapHolds<FPSType>(value)) {
        std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
        QCoro::Task<> switching = [](std::shared_ptr<RemoteDesktopVM> vm, QVariant fps) -> QCoro::Task<> {
          QCoro::Task<QVariant> setting = vm->_menuOperation(u"switchFps"_s, {fps});
          const QVariant shown = co_await std::move(setting);
          QCoro::Task<QVariant> preset =
              vm->_menuOperation(u"switchPerformanceMode"_s, {QVariant::fromValue(PerformanceMode::custom), shown.toBool()});
        }(self, value);
        rebuildNow();
        event(byMenu, u"帧率"_s, fpsLabel(value.value<FPSType>()));
      }
      tapPrint(u"修改帧率"_s);
      break;
    case BubbleMenuTapType::fpsLock:
      run(u"switchOpenLockFps"_s, {value});
      customPerformance(false);
      event(byMenu, u"锁定帧率"_s, tapSwitchValue(value));
      tapPrint(u"帧率锁定"_s);
      break;
    case BubbleMenuTapType::screenQuality:
      if (tapHolds<Clarity>(value)) {
        std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
        QCoro::Task<> switching = [](std::shared_ptr<RemoteDesktopVM> vm, QVariant clarity) -> QCoro::Task<> {
          QCoro::Task<QVariant> setting = vm->_menuOperation(u"switchClarity"_s, {clarity});
          const QVariant shown = co_await std::move(setting);
          QCoro::Task<QVariant> preset =
              vm->_menuOperation(u"switchPerformanceMode"_s, {QVariant::fromValue(PerformanceMode::custom), shown.toBool()});
        }(self, value);
        event(byMenu, u"画质"_s, clarityMode(value.value<Clarity>()));
      }
      rebuildNow();
      tapPrint(u"修改清晰度"_s);
      break;
    case BubbleMenuTapType::virtualMouse:
      run(u"switchVirtualMouse"_s, {value});
      break;
    case BubbleMenuTapType::mouseMode:
      if (tapHolds<MouseMode>(value)) {
        run(u"switchMouseMode"_s, {value});
        tapPrint(u"鼠标模式 "_s + QString::number(mouseModeNumber(value.value<MouseMode>())));
      }
      break;
    case BubbleMenuTapType::resolution:
      if (tapHolds<RDisplaySettingItem>(value)) {
        const auto setting = value.value<RDisplaySettingItem>();
        event(kPageDesktop, u"屏幕分辨率"_s, QString::number(setting.width) + u"*"_s + QString::number(setting.height));
        run(u"switchResolution"_s, {value});
      } else if (tapHolds<RDisplaySettingType>(value)) {
        const auto setting = value.value<RDisplaySettingType>();
        event(kPageDesktop, u"屏幕分辨率"_s, QString::number(setting.width) + u"*"_s + QString::number(setting.height));
        if (static_cast<int>(setting.followType) > 0) {
          run(u"switchResolution"_s, {QVariant::fromValue(setting.toRDisplaySettingItem())});
        } else {
          run(u"switchResolutionWithControl"_s, {true});
        }
      } else if (tapHolds<bool>(value)) {
        // A bool choice is the follow-local entry, whatever it says.
        run(u"switchResolutionWithControl"_s, {true});
      }
      if (item->type == BubbleMenuType::checked) refreshBubbleMenuModelByChecked(l10n().rdMenuResolution(), item);
      rebuildNow();
      tapPrint(u"修改分辨率:"_s);
      break;
    case BubbleMenuTapType::privacyScreen: {
      event(kPageSecurity, u"启用隐私屏"_s, tapSwitchValue(value));
      const bool foreign = isFastCodeControl() && !ownedFastcode();
      if (foreign || pluginType != PluginType::desktop) {
        item->value = !value.toBool();
        services.showToast(context, l10n().privacyScreenSupportTips());
      } else {
        run(u"switchPrivacyScreen"_s, {value});
      }
      rebuildNow();
      tapPrint(u"隐私屏"_s);
      break;
    }
    case BubbleMenuTapType::privacyMode:
      event(kPageSecurity,
            tapHolds<PrivacyModeEnum>(value) && value.value<PrivacyModeEnum>() == PrivacyModeEnum::onlyBlack
                ? u"关闭显示器"_s
                : u"隐私屏显示“正在操作中”"_s);
      run(u"switchPrivacyMode"_s, {value});
      tapPrint(u"隐私屏模式"_s);
      break;
    case BubbleMenuTapType::privacyScreenAutoEnable:
      event(kPageSecurity, u"每次远控自动启用隐私屏"_s, tapSwitchValue(value));
      run(u"switchPrivacyScreenAutoEnable"_s, {value});
      tapPrint(u"每次远控自动启用隐私屏"_s);
      break;
    case BubbleMenuTapType::autoUnlockClient:
      event(kPageSecurity, u"开启自动解锁被控端"_s, tapSwitchValue(value));
      run(u"_setAutoUnlockClient"_s, {value});
      tapPrint(u"开启自动解锁被控端"_s);
      break;
    case BubbleMenuTapType::autoUnlockClientWithBiometric:
      event(kPageSecurity, u"开启生物验证"_s, tapSwitchValue(value));
      run(u"_setAutoUnlockClientWithBiometric"_s, {value});
      tapPrint(u"开启生物验证"_s);
      break;
    case BubbleMenuTapType::automaticRcMute:
      event(kPageSecurity, u"被控端静音运行"_s, tapSwitchValue(value));
      tapPrint(u"被控端静音运行"_s);
      break;
    case BubbleMenuTapType::desktopBackground:
      event(kPageDesktop, u"高级设置_显示计算机桌面背景"_s, tapSwitchValue(value));
      run(u"switchDesktopBackground"_s, {value});
      tapPrint(u"计算机桌面背景 "_s + tapValueText(value));
      break;
    case BubbleMenuTapType::desktopCropBlackBorder:
    case BubbleMenuTapType::desktopRestoreBlackBorder:
      run(u"calibrateBlackBorderCoordinates"_s, {tap == BubbleMenuTapType::desktopCropBlackBorder});
      event(kPageDesktop, u"高级设置_显示计算机桌面背景"_s, tapSwitchValue(value));
      tapPrint(u"画面坐标校准 "_s + tapValueText(value));
      break;
    case BubbleMenuTapType::switchChannel:
      event(kPageDesktop, u"高级设置_转发通道"_s, u"开启"_s);
      if (tapHolds<bool>(value)) run(u"_handleSwitchChannel"_s, {value});
      break;
    case BubbleMenuTapType::hdr:
      if (tapHolds<bool>(value)) {
        run(u"setHdr"_s, {value});
        event(kPageDesktop, u"高级设置_HDR"_s, tapSwitchValue(value));
      }
      tapPrint(u"hdr"_s);
      break;
    case BubbleMenuTapType::hwDecode:
      run(u"switchHardDecode"_s, {value});
      customPerformance(false);
      event(kPageDesktop, u"高级设置_硬解码优先"_s, tapSwitchValue(value));
      tapPrint(u"硬解码"_s);
      break;
    case BubbleMenuTapType::remoteDiagnosis:
      event(kPageDesktop, u"高级设置_远控诊断"_s, tapSwitchValue(value));
      run(u"switchDesktopEnableDiagnosis"_s, {value});
      break;
    case BubbleMenuTapType::renderMode:
      if (tapHolds<RenderMode>(value)) {
        event(byMenu, u"高级设置_画面渲染模式"_s, renderModeLabel(value.value<RenderMode>()));
        run(u"switchRenderModel"_s, {value});
      }
      if (item->type == BubbleMenuType::checked) refreshBubbleMenuModelByChecked(l10n().rdMenuRenderMode(), item);
      tapPrint(u"渲染模式"_s);
      break;
    case BubbleMenuTapType::bitrate:
      if (value.typeId() == QMetaType::Double) {
        run(u"switchBitrate"_s, {value});
        const double shown = std::clamp(value.toDouble(), 0.5, 1.5) * 100.0;
        event(kPageDesktop, u"码率"_s, QString::number(std::lround(shown)) + u"%"_s);
      }
      tapPrint(u"码率"_s);
      break;
    case BubbleMenuTapType::desktopMode:
      if (tapHolds<DesktopMode>(value)) {
        const auto mode = value.value<DesktopMode>();
        bool closedLock = false;
        if (mode != DesktopMode::game && p.isFpsLocked) {
          run(u"switchOpenLockFps"_s, {false, false});
          closedLock = true;
        }
        run(u"switchDesktopMode"_s, {value, channelId, closedLock});
        customPerformance(false);
        event(byMenu, u"高级设置_桌面模式"_s, desktopModeNameSelf(mode));
      }
      if (item->type == BubbleMenuType::checked) refreshBubbleMenuModelByChecked(l10n().rdMenuDesktopMode(), item);
      tapPrint(u"桌面算法"_s);
      break;
    case BubbleMenuTapType::controlledEndMouse: {
      event(kPageKeyMouse, u"被控端鼠标"_s, tapSwitchValue(value));
      std::weak_ptr<BubbleMenuItemModel> weakItem = item;
      const std::function<void(bool)> cancel = [weakItem](bool on) {
        if (const auto entry = weakItem.lock()) entry->value = on;
      };
      run(u"setRemoteMouse"_s, {value, QVariant::fromValue(cancel)});
      rebuildNow();
      tapPrint(u"被控端鼠标"_s);
      break;
    }
    case BubbleMenuTapType::gameMouse:
      event(kPageKeyMouse, u"游戏鼠标"_s, tapSwitchValue(value));
      run(u"setGameMouse"_s, {value});
      rebuildNow();
      tapPrint(u"游戏鼠标"_s);
      break;
    case BubbleMenuTapType::immerseMode:
      event(kPageKeyMouse, u"沉浸模式"_s, tapSwitchValue(value));
      run(u"setImmerseMode"_s, {value});
      rebuildNow();
      tapPrint(u"沉浸模式"_s);
      break;
    case BubbleMenuTapType::shortcutCtrlAltDel:
    case BubbleMenuTapType::shortcutWinL:
    case BubbleMenuTapType::shortcutOpenExplorer:
    case BubbleMenuTapType::shortcutOpenTaskManager:
    case BubbleMenuTapType::shortcutShutdownRemote:
    case BubbleMenuTapType::shortcutRestartRemote:
    case BubbleMenuTapType::shortcutLogoffRemote:
    case BubbleMenuTapType::shortcutOpenConsole:
      event(kPageKeyMouse, u"快捷操作"_s, item->titleDisplay(l10n()).value_or(QString()));
      run(u"sendShortcutKeys"_s, {QVariant::fromValue(bubble_shortcut_keys::parseFromBubbleMenuTapType(tap))});
      break;
    case BubbleMenuTapType::shortcutOpenDispatchCenter:
    case BubbleMenuTapType::shortcutShowAPPWindows:
    case BubbleMenuTapType::shortcutShowDesktop:
      event(kPageKeyMouse, tap == BubbleMenuTapType::shortcutOpenDispatchCenter ? u"调度中心"_s
                           : tap == BubbleMenuTapType::shortcutShowAPPWindows   ? u"显示当前APP所有窗口"_s
                                                                                : u"显示桌面"_s);
      run(u"sendMacShortcutKeys"_s, {QVariant::fromValue(bubble_shortcut_keys::parseFromBubbleMenuTapType(tap))});
      break;
    case BubbleMenuTapType::remoteFileTransfer:
      run(u"openRemoteFile"_s);
      event(kPageFile, u"远程文件传输"_s);
      tapPrint(u"远程文件传输"_s);
      break;
    case BubbleMenuTapType::folderMapping: {
      std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
      QCoro::Task<> mapping = [](std::shared_ptr<RemoteDesktopVM> vm, bool on) -> QCoro::Task<> {
        QCoro::Task<> opening = vm->openFolderShare(vm->context, on);
        co_await std::move(opening);
        RemoteDesktopVMServices::instance().buildRdMenuList(*vm);
      }(self, value.toBool());
      event(kPageFile, u"文件夹映射"_s);
      tapPrint(u"文件夹映射"_s);
      break;
    }
    case BubbleMenuTapType::cloudStorageMapping: {
      event(kPageFile, u"云存储映射"_s, tapSwitchValue(value));
      std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
      QCoro::Task<> mapping = [](std::shared_ptr<RemoteDesktopVM> vm, bool on) -> QCoro::Task<> {
        QCoro::Task<QVariant> opening = vm->_menuOperation(u"openCloudStorage"_s, {on});
        co_await std::move(opening);
        RemoteDesktopVMServices::instance().buildRdMenuList(*vm);
      }(self, SafeCast::toBool(value));
      tapPrint(u"云存储映射"_s);
      break;
    }
    case BubbleMenuTapType::cloudStoragePermission:
      if (tapHolds<CloudStoragePermissionMode>(value)) run(u"switchCloudStoragePermission"_s, {value});
      tapPrint(u"云存储权限"_s);
      break;
    case BubbleMenuTapType::voiceCall: {
      QCoro::Task<> calling = requestTwoWayAudio();
      event(kPageInteraction, u"语音通话"_s);
      tapPrint(u"语音通话"_s);
      break;
    }
    case BubbleMenuTapType::menuVoicing:
      disconnectVoice();
      tapPrint(u"关闭通话中"_s);
      break;
    case BubbleMenuTapType::remoteCamera:
      event(kPageInteraction, u"远程摄像头"_s);
      tapPrint(u"远程摄像头"_s);
      break;
    case BubbleMenuTapType::whiteboard:
      run(u"setWhiteBoardVisiable"_s, {true});
      event(kPageInteraction, u"白板"_s);
      tapPrint(u"白板"_s);
      break;
    case BubbleMenuTapType::textChat: {
      QCoro::Task<> chatting = chatWithOther();
      event(kPageInteraction, u"文字聊天"_s);
      tapPrint(u"文字聊天"_s);
      break;
    }
    case BubbleMenuTapType::changeControl:
      event(kPageInteraction, u"换边控制"_s);
      run(u"changeControl"_s);
      break;
    case BubbleMenuTapType::aiReport:
      tapPrint(u"AI智能远控报告"_s);
      if (!ownedFastcode() && isFastCodeControl()) {
        services.showToast(context, l10n().fastcodeAiReportMsg());
        rebuildNow();
        return;
      }
      if (!p.enableAiReport) {
        p.enableAiReport = true;
        run(u"setAiReportStart"_s, {true});
        event(kPageMore, u"AI智能远控报告"_s, u"开启"_s);
      }
      break;
    case BubbleMenuTapType::recordVideo: {
      tapPrint(u"录像 isRecording:"_s + (isRecording ? u"true"_s : u"false"_s));
      const RecordVideoEnum running = p.activeRecordVideoEnum;
      if (running == RecordVideoEnum::cloudRecord && p.cloudRecordTapped) p.recordVideoModeEnum = RecordVideoEnum::localRecord;
      p.cloudRecordTapped = false;
      if (isRecording) {
        if (running != p.recordVideoModeEnum) {
          QCoro::Task<> switching = _closeRecordThen([run] { run(u"startRecord"_s); });
        } else {
          run(u"closeRecord"_s, {true});
        }
      } else {
        run(u"startRecord"_s);
      }
      event(kPageMore, p.recordVideoModeEnum == RecordVideoEnum::cloudRecord ? u"云录像"_s : u"录像"_s,
            isRecording ? u"开启"_s : u"关闭"_s);
      break;
    }
    case BubbleMenuTapType::recordVideoMode:
      run(u"switchRecordVideoMode"_s, {value});
      tapPrint(u"录像模式:"_s + tapValueText(value));
      break;
    case BubbleMenuTapType::cloudRecordVideo:
      p.recordVideoModeEnum = RecordVideoEnum::cloudRecord;
      p.cloudRecordTapped = true;
      if (!isRecording) {
        p.activeRecordVideoEnum = RecordVideoEnum::cloudRecord;
        run(u"startRecord"_s);
      } else if (p.activeRecordVideoEnum == RecordVideoEnum::localRecord) {
        QCoro::Task<> switching = _closeRecordThen([run] { run(u"startRecord"_s); });
      } else {
        run(u"closeRecord"_s, {true});
      }
      event(kPageMore, u"云录像"_s, tapSwitchValue(value));
      break;
    case BubbleMenuTapType::menuRecording:
      run(u"closeRecord"_s, {true});
      break;
    case BubbleMenuTapType::screenshot:
      run(u"openScreenShot"_s, {channelId});
      event(kPageMore, u"截屏"_s);
      tapPrint(u"截屏"_s);
      break;
    case BubbleMenuTapType::playRemoteDeviceSound:
      run(u"switchPlayOtherVoice"_s, {value});
      if (pluginType == PluginType::fastcodeProject) {
        event(kPageCasting, u"投屏菜单_播放对方设备声音"_s, tapSwitchValue(value));
      } else {
        event(kPageMore, u"播放对方设备声音"_s, tapSwitchValue(value));
      }
      tapPrint(u"播放对方设备声音"_s);
      break;
    case BubbleMenuTapType::operateRemoteMouse:
      run(u"switchOperateRemoteMouse"_s, {value});
      event(kPageMore, u"操作对方键鼠"_s, tapSwitchValue(value));
      tapPrint(u"操作对方鼠标"_s);
      break;
    case BubbleMenuTapType::syncClipboardText:
      run(u"switchSyncClipboardText"_s, {value});
      event(kPageMore, u"同步剪贴板文本"_s, tapSwitchValue(value));
      tapPrint(u"同步剪贴板文本"_s);
      break;
    case BubbleMenuTapType::clipboardFileTransfer:
      run(u"switchClipboardFileTransfer"_s, {value});
      event(kPageMore, u"剪贴板/拖拽传输文件"_s, tapSwitchValue(value));
      tapPrint(u"剪贴板/拖拽传输文件"_s);
      break;
    case BubbleMenuTapType::sendClipboardContent:
      run(u"switchSendClipboardContent"_s, {value});
      event(kPageMore, u"发送剪贴板内容"_s, tapSwitchValue(value));
      tapPrint(u"发送剪贴板内容"_s);
      break;
    case BubbleMenuTapType::acceptClipboardContent:
      run(u"switchAcceptClipboardContent"_s, {value});
      event(kPageMore, u"接收剪贴板内容"_s, tapSwitchValue(value));
      tapPrint(u"接收剪贴板内容"_s);
      break;
    case BubbleMenuTapType::sendMobileKey:
      if (tapHolds<MobileKeyBoard>(value)) {
        const auto key = value.value<MobileKeyBoard>();
        if (key == MobileKeyBoard::powerOff || key == MobileKeyBoard::restart) {
          std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
          isControlTypeSupport([weak, key] {
            if (const auto self = weak.lock()) {
              QWidget* root = Global::appContextOrNull();
              self->_showPowerDialog(key, root != nullptr ? root : self->context.data());
            }
          });
        } else {
          run(u"sendMobileKey"_s, {value});
        }
      }
      tapPrint(u"发送移动端按键"_s);
      break;
    case BubbleMenuTapType::imageQuality:
      run(u"switchMobileImageQuality"_s, {value});
      tapPrint(u"设置被控图像质量"_s);
      break;
    case BubbleMenuTapType::enableClientIME:
      run(u"switchEnableClientIME"_s, {value});
      tapPrint(u"启用本地输入"_s);
      break;
    case BubbleMenuTapType::touchScreenMode:
      run(u"switchTouchScreenMode"_s, {value});
      tapPrint(u"触摸屏模式"_s);
      break;
    case BubbleMenuTapType::rotateScreen:
      run(u"switchMobileRotateScreen"_s);
      tapPrint(u"旋转屏幕"_s);
      break;
    case BubbleMenuTapType::rotateImage:
      if (tapHolds<BoxRotation>(value)) run(u"switchPcRotateScreen"_s, {value});
      tapPrint(u"旋转画面"_s);
      break;
    case BubbleMenuTapType::rotateMouse:
      if (tapHolds<BoxRotation>(value)) run(u"switchMouseRotate"_s, {value});
      tapPrint(u"旋转鼠标"_s);
      break;
    case BubbleMenuTapType::updateRemoteClient:
      if (const auto connector = _interface()) connector->requestRemoteUpdate();
      tapPrint(u"更新被控端"_s);
      break;
    case BubbleMenuTapType::openLockScreenPassword:
      event(kPagePhoneMode, u"解锁对方屏幕"_s, tapSwitchValue(value));
      run(u"_onClickKvmUnlockPhone"_s, {value});
      tapPrint(u"开启锁屏密码"_s);
      break;
    case BubbleMenuTapType::setupLockScreenPassword:
      run(u"_showKvmUnlockPhoneDialog"_s);
      tapPrint(u"设置锁屏密码"_s);
      break;
    case BubbleMenuTapType::sendUnlockCommand:
      event(kPagePhoneMode, u"解锁对方屏幕_发送解锁指令"_s);
      run(u"_sendKvmUnlockPhone"_s);
      tapPrint(u"发送解锁指令"_s);
      break;
    case BubbleMenuTapType::changeLockScreenPassword:
      event(kPagePhoneMode, u"修改解锁密码"_s);
      run(u"_showKvmUnlockPhoneDialog"_s);
      tapPrint(u"修改锁屏密码"_s);
      break;
    case BubbleMenuTapType::littleZMacro:
      tapPrint(u"宏"_s);
      break;
    case BubbleMenuTapType::littleZAIConversation: {
      QCoro::Task<QVariant> asking = services.sendMessageToMain(u"StartAiConversation"_s);
      tapPrint(u"ai会话"_s);
      break;
    }
    case BubbleMenuTapType::usbipMapping:
      run(u"switchUsbipMapping"_s, {value});
      tapPrint(u"Usbip映射"_s);
      break;
    case BubbleMenuTapType::switchServerLine: {
      const int line = static_cast<int>(SafeCast::toInt(value));
      run(u"switchServerLine"_s, {line});
      event(kPageDesktop, u"切换全球线路"_s, line == 0 ? u"默认线路"_s : u"线路"_s + QString::number(line));
      break;
    }
    default:
      tapPrint(u"未处理的菜单点击事件"_s);
      break;
  }
  _scheduleTapRebuild();
}

QCoro::Task<> RemoteDesktopVM::_closeRecordThen(std::function<void()> action) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  QCoro::Task<QVariant> closing = _menuOperation(u"closeRecord"_s, {true});
  co_await std::move(closing);
  if (action) action();
}

QCoro::Task<> RemoteDesktopVM::handleSetFullScreen() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const bool target = !isFullScreen();
  QCoro::Task<> setting = setFullScreen(target);
  co_await std::move(setting);
  std::weak_ptr<RemoteDesktopVM> weak = self;
  _tapRebuilds.push_back(vn::toolkit::singleShot(kTapRebuildDelayMs, [weak] {
    const auto vm = weak.lock();
    if (vm && vm->multipleTabController) vm->multipleTabController->notifyBuildRdMenuList();
  }));
  if (!isFullScreen()) {
    QCoro::Task<bool> saving = saveWindowPosition();
    co_await std::move(saving);
  }
}

QCoro::Task<> RemoteDesktopVM::setFullScreen(bool value, bool isRepeatSetting) {
  if (isQuitting || !multipleTabController) co_return;
  QPointer<MultipleTabMenuController> controller = multipleTabController;
  QCoro::Task<> switching = controller->setFullScreen(value, std::nullopt, isRepeatSetting);
  co_await std::move(switching);
}

namespace {

// This engine's window id as a number; none when it is not one.
std::optional<qint64> ownSubWindowNumber() {
  const std::optional<QString> id = RemoteDesktopVMServices::instance().subWindowId();
  if (!id) return std::nullopt;
  bool ok = false;
  const qint64 number = id->toLongLong(&ok);
  if (!ok) return std::nullopt;
  return number;
}

}  // namespace

QCoro::Task<bool> RemoteDesktopVM::getIsFullScreen() {
  const std::optional<qint64> id = ownSubWindowNumber();
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (!id || host == nullptr) co_return false;
  try {
    QCoro::Task<bool> asking = vn::toolkit::WindowController(*host, *id).isFullScreen();
    const bool answer = co_await std::move(asking);
    co_return answer;
  } catch (const vn::toolkit::MultiWindowError&) {
    co_return false;
  }
}

QCoro::Task<bool> RemoteDesktopVM::getIsMaximized() {
  const std::optional<qint64> id = ownSubWindowNumber();
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (!id || host == nullptr) co_return false;
  try {
    QCoro::Task<QCborValue> asking = host->windowOperation(*id, u"isMaximized"_s, QCborMap());
    const QCborValue answer = co_await std::move(asking);
    co_return answer.toBool();
  } catch (const vn::toolkit::MultiWindowError&) {
    co_return false;
  }
}

void RemoteDesktopVM::onBubbleMenuOpen() {
  if (isBubbleMenuOpen) return;
  isBubbleMenuOpen = true;
  _notifyListeners();
}

void RemoteDesktopVM::onBubbleMenuClose() {
  if (!isBubbleMenuOpen) return;
  isBubbleMenuOpen = false;
  _notifyListeners();
}

bool RemoteDesktopVM::isSetMenuBackgroundColor() const {
  if (nativeViewId > 0 && textureId < 1) return false;
  if (propertyData.currentDesktopMode == DesktopMode::speed) return true;
  return isSpeedModeAtFirstFrame;
}

RdMenuConfirmation RemoteDesktopVM::powerConfirmation(MobileKeyBoard key, bool isMobileControl) {
  const bool restart = key == MobileKeyBoard::restart;
  const AppLocalizations& texts = l10n();
  RdMenuConfirmation confirmation;
  confirmation.name = u"rdPowerDialog"_s;
  confirmation.title = restart ? texts.powerRestart() : texts.powerOff();
  confirmation.content = restart ? (isMobileControl ? texts.restartMobileTips() : texts.restartTips())
                                 : (isMobileControl ? texts.shutdownMobileTips() : texts.shutdownTips());
  confirmation.cancelText = texts.cancel();
  confirmation.sureText = texts.confirm();
  return confirmation;
}

void RemoteDesktopVM::_showPowerDialog(MobileKeyBoard key, QWidget* where) {
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  QCoro::Task<> waiting = [](std::weak_ptr<RemoteDesktopVM> vm, MobileKeyBoard pressed, RdMenuConfirmation asked,
                             QPointer<QWidget> over) -> QCoro::Task<> {
    QCoro::Task<bool> asking = RdMenuOperations::instance().confirm(over.data(), asked);
    const bool confirmed = co_await std::move(asking);
    const auto self = vm.lock();
    if (!self || self->isDisposed || !confirmed) co_return;
    QCoro::Task<QVariant> sending = self->_menuOperation(u"sendMobileKey"_s, {QVariant::fromValue(pressed)});
    co_await std::move(sending);
  }(weak, key, powerConfirmation(key, isMobileControl()), QPointer<QWidget>(where));
}
