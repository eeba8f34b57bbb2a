// The picture settings of a session: frame rate and its lock, clarity, the performance presets,
// hardware decoding, bitrate, render mode and HDR, and the two picture callbacks of the core.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <algorithm>
#include <exception>
#include <memory>

#include "app_localizations.h"
#include "install_settings.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "rd_menu_build_p.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// These two stand in when the host sends no encoder configuration, or one without the value in
// question.
constexpr qint64 kDefaultTargetKbps = 4000;
constexpr double kDefaultMaxBitrateFactor = 0.25;
// Wait between asking the core for HDR and building the menu again.
constexpr qint64 kHdrRebuildMs = 1000;
const QString kFpsTipPage = u"远程电脑桌面_桌面"_s;
const QString kFpsTipAction = u"帧率调节提示"_s;


QString fpsText(FPSType fps) { return QString::number(fpsNumber(fps)) + u"fps"_s; }

// The connection is relayed only when the core says plainly that it is not peer-to-peer.
bool isRelayedConnection(const std::shared_ptr<VNPluginDesktopConnector>& connector) {
  const std::optional<PropertyValue> value =
      connector ? connector->_getPropertyData(static_cast<int>(RPropertyType::sDataConnectType)) : std::nullopt;
  // The property can hold several types; get_if gives null when it is missing or is not text, and
  // that case is treated like unreadable JSON.
  const QString* text = value ? std::get_if<QString>(&*value) : nullptr;
  QJsonParseError parsed{};
  const QJsonDocument document = text ? QJsonDocument::fromJson(text->toUtf8(), &parsed) : QJsonDocument();
  // The null test has to stand first: without text nothing is parsed, and the error field still
  // says NoError. Unreadable data counts as not relayed, so the relay hint is left out.
  if (text == nullptr || parsed.error != QJsonParseError::NoError || !document.isObject()) {
    VnLogger::error(u"[remote_desktop_vm_menu] [switchFps] sDataConnectType is not readable"_s);
    return false;
  }
  return !document.object().value(u"isP2p"_s).toBool(false);
}

// Each step feeds the next, so the order of the tests matters. 8K on a display of size 2000
// becomes hf, then uhd, and stops there because 2000 is above 1920; at size 1920 it would go on to
// hd.
Clarity lowerClarityByDisplay(Clarity clarity, int size) {
  if (clarity == Clarity::uhd8k && size <= 3840) clarity = Clarity::hf;
  if (clarity == Clarity::hf && size <= 2560) clarity = Clarity::uhd;
  if (clarity == Clarity::uhd && size <= 1920) clarity = Clarity::hd;
  return clarity;
}

}  // namespace

// First finds the rate both sides can manage, then brings clarity and desktop mode in line, and
// last applies the rate. The result is true only if the rate asked for was set with nothing
// lowered, so a preset can tell whether its own success toast is due.
bool RemoteDesktopVM::switchFps(FPSType fps, bool isShowToast, bool isSwitchPerformance) {
  RdPropertyData& p = propertyData;
  const AppLocalizations& texts = l10n();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const auto connector = _interface();
  FPSType target = fps;
  SwitchFpsEnum reason = SwitchFpsEnum::none;
  bool result = true;
  bool rebuild = false;
  if (fps == FPSType::fps60 || fps == FPSType::fps144) {
    bool localUnable = false;
    bool remoteUnable = false;
    const double remoteMax = maxFps();
    if (fps == FPSType::fps144) {
      // Anything up to 61 counts as a 60 fps side. Asking for 144 with a local maximum of 60 and a
      // remote one of 144 gives target 60 with the local side as the reason.
      if (!(localMaxFps > 61)) {
        target = FPSType::fps60;
        localUnable = true;
      }
      if (!(remoteMax > 61)) {
        target = FPSType::fps60;
        remoteUnable = true;
      }
    }
    // Tests the target and not the request, so a 144 already lowered to 60 can drop again. With a
    // local maximum of 30 it goes from 144 to 60 to 30.
    if (target == FPSType::fps60) {
      if (!(localMaxFps > 31)) {
        target = FPSType::fps30;
        localUnable = true;
      }
      // On HarmonyOS the remote maximum does not hold back 60 fps; the 144 test above has no such
      // exception.
      if (!isHarmonyOS() && !(remoteMax > 31)) {
        target = FPSType::fps30;
        remoteUnable = true;
      }
    }
    // Both must be tested first, since the single-side branches would also match and name just one
    // of them.
    if (localUnable && remoteUnable) {
      reason = SwitchFpsEnum::both;
    } else if (remoteUnable) {
      reason = SwitchFpsEnum::remote;
    } else if (localUnable) {
      reason = SwitchFpsEnum::local;
    }
  }
  // Captures by reference on purpose: target and reason are read when it runs, so the clarity step
  // below can still change the reason. It is called only inside this method, while those variables
  // exist.
  const auto apply = [&]() {
    const bool set = connector && connector->setFps(fpsNumber(target), channelId, p.isFpsLocked);
    // The split windows take the main window's lock with the rate.
    _tellSplitScreens(u"updateAllSplitScreenFps"_s, {QVariant::fromValue(target), p.isFpsLocked});
    // On refusal the stored rate stays as it was, and the split windows have been told the target
    // regardless.
    if (!set) {
      if (!isSwitchPerformance && isShowToast) showToast(texts.remindBgpSpeedUpFailed());
      result = false;
      return;
    }
    p.currentFps = target;
    QString message = texts.remindBgpSpeedUpSucceed();
    switch (reason) {
      case SwitchFpsEnum::clarityDes:
        message = texts.rdMenu4KClarityDesTip(fpsText(fps), clarityLabel(Clarity::hf));
        break;
      case SwitchFpsEnum::local:
        services.sendDataAnalysisEvent(kFpsTipPage, kFpsTipAction, QString());
        message = texts.rdMenuLocalFpsSupportTip(fpsText(fps), fpsText(target));
        break;
      case SwitchFpsEnum::remote:
        message = texts.rdMenuRemoteFpsSupportTip(fpsText(fps), fpsText(target));
        break;
      case SwitchFpsEnum::both:
        message = texts.rdMenuBothFpsSupportTip(fpsText(fps), fpsText(target));
        break;
      case SwitchFpsEnum::none:
        // The rate was met in full, but 8K at 60 fps over a relayed connection gets its own hint
        // in place of the plain success text.
        if (p.currentClarity == Clarity::uhd8k && target == FPSType::fps60 && isRelayedConnection(connector)) {
          message = texts.rdMenu8kDevice60fpsForwardTips();
        }
        break;
    }
    // A reason means that something was lowered, so the answer is false even though the core
    // accepted the rate.
    if (reason != SwitchFpsEnum::none) result = false;
    if (reason == SwitchFpsEnum::local || reason == SwitchFpsEnum::remote || reason == SwitchFpsEnum::both) {
      // A lowered rate opens a dialog with a help link, whatever isShowToast says. The callback
      // captures nothing and fetches the services again, so it does not depend on this session
      // still existing when the user clicks.
      services.openToastDialog(context, message, texts.rdMenuFpsLearnMore(), [] {
        RemoteDesktopVMServices& owner = RemoteDesktopVMServices::instance();
        owner.openUrl(vn::platform::installSetting(u"rd_menus"_s, u"fps_help_url"_s));
        owner.sendDataAnalysisEvent(kFpsTipPage, kFpsTipAction, u"了解更多"_s);
      });
    } else if (isShowToast && (!isSwitchPerformance || !result)) {
      // During a preset a plain success stays silent, because switchPerformanceMode() shows one
      // toast for the whole preset; a message about something lowered is still shown.
      showToast(message);
    }
  };
  if (p.currentClarity == Clarity::uhd8k) {
    // At 8K a rate that was already lowered is applied and finished here, without the clarity and
    // desktop mode steps below.
    if (reason != SwitchFpsEnum::none) {
      apply();
      RemoteDesktopVMServices::instance().buildRdMenuList(*this);
      return result;
    }
    // 8K and 144 fps do not go together, so the clarity gives way to the rate. The picture limit
    // is passed as height and then width.
    if (target == FPSType::fps144 && connector && connector->setLimitSize(2160, 3840, 0)) {
      p.currentClarity = Clarity::hf;
      // Must be set before apply() runs: it selects the text about the lowered clarity and makes
      // the result false, although 144 fps itself is reached.
      reason = SwitchFpsEnum::clarityDes;
      rebuild = true;
    }
  }
  // Rates above 30 need game mode, so it is entered before the rate is set. switchDesktopMode()
  // keeps the other half of the rule by lowering the rate when game mode is left.
  if ((target == FPSType::fps60 || target == FPSType::fps144) && p.currentDesktopMode != DesktopMode::game) {
    const bool switched = connector && connector->_switchDesktopMode(desktopModeNumber(DesktopMode::game), channelId);
    _tellSplitScreens(u"updateAllSplitScreenDesktopMode"_s, {QVariant::fromValue(DesktopMode::game)});
    if (switched) {
      p.currentDesktopMode = DesktopMode::game;
      rebuild = true;
    }
  }
  apply();
  // The menu needs rebuilding when the rate differs from the entry picked, or when clarity or
  // desktop mode changed along the way.
  if (target != fps || rebuild) RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  return result;
}

QCoro::Task<> RemoteDesktopVM::switchOpenLockFps(bool lock, bool isShowToast, bool isSwitchPerformance) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RdPropertyData& p = propertyData;
  // Only locking has a precondition; unlocking always goes through.
  if (lock && !canOpenLockFps()) {
    VnLogger::error(u"[remote_desktop_vm_menu] [switchOpenLockFps] lock frame rate is not supported in current state"_s);
    co_return;
  }
  // Set before anything else, because switchFps() passes this field to the core and to the split
  // windows together with the rate.
  p.isFpsLocked = lock;
  QCoro::Task<> saving = _savePropertyData();
  if (lock) {
    if (!isSwitchPerformance && isShowToast) showToast(l10n().rdMenuFpsLockTipTost());
    if (p.currentDesktopMode != DesktopMode::game) {
      // Locking needs game mode. The switch is made without toasts and then starts from 15 fps, so
      // the lock takes hold at that rate.
      co_await switchDesktopMode(DesktopMode::game, channelId, false, false, isSwitchPerformance);
      switchFps(FPSType::fps15, false, isSwitchPerformance);
      RemoteDesktopVMServices::instance().buildRdMenuList(*this);
    }
  }
  // Sends the rate again to carry the lock flag itself. currentFps is read here because the steps
  // above may have changed it; when unlocking, the rate stays as it is and only the flag changes.
  if (const auto connector = _interface()) connector->setFps(fpsNumber(p.currentFps), channelId, lock);
  _tellSplitScreens(u"updateAllSplitScreenFps"_s, {QVariant::fromValue(p.currentFps), lock});
}

// With downGrade false a clarity too high for the display is refused; with downGrade true it is
// lowered. Asking for hf on a display of size 2560 without 4K support is refused in the first case
// and becomes uhd in the second. The result is true only when the core accepted exactly what was
// asked.
QCoro::Task<bool> RemoteDesktopVM::switchClarity(Clarity clarity, bool downGrade, bool isShowToast,
                                                 bool isSwitchPerformance) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RdPropertyData& p = propertyData;
  const AppLocalizations& texts = l10n();
  const int size = checkCurrentDisplaySupportedSize(true);
  if (!downGrade) {
    std::optional<QString> refusedFor;
    // Support flag or display size is enough to get past the refusal. At most one of the three
    // tests can match, since each names a different clarity.
    if (clarity == Clarity::uhd8k && !(p.isSupport8K || size > 3840)) refusedFor = u"8K"_s;
    if (clarity == Clarity::hf && !(p.isSupport4K || size > 2560)) refusedFor = u"4K"_s;
    if (clarity == Clarity::uhd && !(p.isSupport2K || size > 1920)) refusedFor = u"2K"_s;
    if (refusedFor) {
      if (isShowToast) showToast(texts.rdMenu4KDeviceSupportTip(clarityLabel(clarity), *refusedFor));
      RemoteDesktopVMServices::instance().buildRdMenuList(*this);
      co_return false;
    }
  }
  // The display size has the last word on both paths, including a request that passed above on its
  // support flag.
  const Clarity result = lowerClarityByDisplay(clarity, size);
  const auto connector = _interface();
  bool fpsLowered = false;
  // The same rule as in switchFps(), seen from the other side: when the user picks 8K, the rate
  // gives way and goes from 144 to 60. The lock is passed on unchanged.
  if (result == Clarity::uhd8k && p.currentFps == FPSType::fps144) {
    const bool set = connector && connector->setFps(60, channelId, p.isFpsLocked);
    _tellSplitScreens(u"updateAllSplitScreenFps"_s, {QVariant::fromValue(FPSType::fps60), p.isFpsLocked});
    if (set) {
      p.currentFps = FPSType::fps60;
      fpsLowered = true;
    }
  }
  // Mind the argument order: setLimitSize() takes height first, while _controlDesktopPresetSize()
  // below takes width first.
  const bool limited = connector && connector->setLimitSize(clarityHeight(result), clarityWidth(result), 0);
  _tellSplitScreens(u"updateAllSplitScreenClarity"_s, {QVariant::fromValue(result)});
  if (connector) connector->_controlDesktopPresetSize(clarityWidth(result), clarityHeight(result));
  bool answer = false;
  if (limited) {
    p.currentClarity = result;
    QString message = texts.remindBgpSpeedUpSucceed();
    answer = true;
    if (result != clarity) {
      message = texts.rdMenuClaritySupportTip(clarityLabel(clarity), clarityLabel(result));
      // The picture did change, but not as asked, so the caller gets false and the user gets the
      // text that names the difference. A lowered clarity takes precedence over a lowered rate.
      answer = false;
    } else if (fpsLowered) {
      message = texts.rdMenu4KFpsDesTip(clarityLabel(result), fpsText(p.currentFps));
      answer = false;
    }
    if (isShowToast && (!isSwitchPerformance || !answer)) showToast(message);
  } else if (isShowToast) {
    showToast(texts.remindBgpSpeedUpFailed());
  }
  if (result != clarity || fpsLowered) {
    co_await _savePropertyData();
    RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  }
  co_return answer;
}

// Runs a preset as a chain of the single switches, with isSwitchPerformance true so that each
// keeps its plain success toast to itself. What they answer is gathered, and one common toast
// closes the chain.
QCoro::Task<> RemoteDesktopVM::switchPerformanceMode(PerformanceMode mode, bool downGrade, bool isInit,
                                                     bool isShowToast, bool isSwitchScreen, bool withCustom) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RdPropertyData& p = propertyData;
  bool clarityOk = true;
  bool modeOk = true;
  bool fpsOk = true;
  const bool preset = mode != PerformanceMode::custom;
  if (preset) p.isEnableHardDecode = true;
  // At start-up the preset is merely recorded and shown; clarity, mode and rate are left alone.
  if (!isInit) {
    switch (mode) {
      case PerformanceMode::speed:
      case PerformanceMode::balance:
      case PerformanceMode::highQuality:
      case PerformanceMode::highPerformance: {
        // Speed takes hd, highPerformance hf, and balance and highQuality uhd.
        const Clarity clarity = mode == PerformanceMode::speed           ? Clarity::hd
                                : mode == PerformanceMode::highPerformance ? Clarity::hf
                                                                           : Clarity::uhd;
        // The three higher presets accept a lowered clarity instead of being refused; speed hands
        // on what its caller chose.
        const bool clarityDownGrade = mode == PerformanceMode::speed ? downGrade : true;
        clarityOk = co_await switchClarity(clarity, clarityDownGrade, isShowToast, true);
        const DesktopMode desktop = mode == PerformanceMode::highQuality ? DesktopMode::realColor : DesktopMode::game;
        // The mode goes before the rate, because leaving game mode can lower the rate. highQuality
        // can stay in real colour since its 30 fps does not make switchFps() enter game mode.
        modeOk = co_await switchDesktopMode(desktop, channelId, false, isShowToast, true);
        const FPSType fps = mode == PerformanceMode::speed             ? FPSType::fps15
                            : mode == PerformanceMode::highPerformance ? p.highPerformanceFps()
                                                                       : FPSType::fps30;
        // Both orders end unlocked. The high-performance rate is set first and then sent again
        // without the lock; the other presets release the lock first, so their rate goes out
        // unlocked from the start.
        if (mode == PerformanceMode::highPerformance) {
          fpsOk = switchFps(fps, isShowToast, true);
          co_await switchOpenLockFps(false, isShowToast, true);
        } else {
          co_await switchOpenLockFps(false, isShowToast, true);
          fpsOk = switchFps(fps, isShowToast, true);
        }
        if (!isSwitchScreen) switchHardDecode(true);
        break;
      }
      case PerformanceMode::custom:
        // Custom puts the user's stored values back into force; the clarity is included only when
        // the caller asks for it.
        if (withCustom) clarityOk = co_await switchClarity(p.currentClarity, true, false, true);
        co_await switchOpenLockFps(p.isFpsLocked, isShowToast, true);
        fpsOk = switchFps(p.currentFps, false, true);
        break;
    }
  }
  // The awaited steps may have outlived the session.
  if (isDisposed) co_return;
  p.currentPerformanceMode = mode;
  // One toast for the whole chain, left out when a step reported a shortfall and has already shown
  // its own text.
  if (isShowToast && clarityOk && modeOk && fpsOk) showToast(l10n().remindBgpSpeedUpSucceed());
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

void RemoteDesktopVM::switchHardDecode(bool enable) {
  RdPropertyData& p = propertyData;
  // Kept so that the setting can go back if the service does not take the new value.
  const bool old = p.isEnableHardDecode;
  p.isEnableHardDecode = enable;
  QCoro::Task<> saving = _savePropertyData();
  // The decoder is chosen from the service's copy, so the answer decides what the menu shows.
  [](std::weak_ptr<RemoteDesktopVM> weak, bool old, bool enable) -> QCoro::Task<> {
    // Starts as not kept, so an exception from the other window ends in the same path as a plain
    // no.
    bool kept = false;
    try {
      QCoro::Task<bool> writing = RemoteDesktopVMServices::instance().setConfigToService(enable ? u"1"_s : u"0"_s);
      kept = co_await std::move(writing);
    } catch (...) {
      VnLogger::warning(u"[remote_desktop_vm_menu_picture] [switchHardDecode] the main window did not answer: "_s +
                        windowErrorText(std::current_exception()));
    }
    // Only a weak pointer is held during the wait, so a slow answer does not keep a closed session
    // alive.
    const std::shared_ptr<RemoteDesktopVM> self = weak.lock();
    if (self && !self->isDisposed) self->_finishHardDecodeSwitch(old, enable, kept);
  }(weak_from_this(), old, enable);
}

// Takes the service's answer. If switching from off to on was not kept, the setting returns to
// off, is saved again and the user is told; if it was kept, the split windows follow.
void RemoteDesktopVM::_finishHardDecodeSwitch(bool old, bool enable, bool kept) {
  RdPropertyData& p = propertyData;
  if (!kept) {
    VnLogger::warning(u"[remote_desktop_vm_menu_picture] [switchHardDecode] the service did not keep "_s +
                      (enable ? u"1"_s : u"0"_s));
    // A later switch that has already changed the value keeps its own.
    if (p.isEnableHardDecode == enable && old != enable) {
      p.isEnableHardDecode = old;
      QCoro::Task<> saving = _savePropertyData();
    }
    const AppLocalizations& texts = l10n();
    showToast(texts.settingNotSaved(texts.rdMenuHwDecode()));
    RemoteDesktopVMServices::instance().buildRdMenuList(*this);
    return;
  }
  _tellSplitScreens(u"syncSplitScreenEvent"_s, {u"splitScreenEventSwitchHardDecode"_s, QVariantMap{{u"boolValue"_s, enable}}});
  // The picture is refreshed only when the value really changed; switching to the state already in
  // force needs none.
  if (old != enable) {
    if (const auto connector = _interface()) connector->_controlDesktopRefresh();
    _tellSplitScreens(u"updateAllSplitScreenControlDesktopRefresh"_s);
  }
}

// The raw factor is stored and sent to the split windows, while the core gets it limited to 0.5 to
// 1.5. A factor of 2.0 is kept as 2.0 but reaches the core as 1.5.
void RemoteDesktopVM::switchBitrate(double factor) {
  propertyData.bitrate = factor;
  const double clamped = std::clamp(factor, 0.5, 1.5);
  qint64 targetKbps = kDefaultTargetKbps;
  double maxFactor = kDefaultMaxBitrateFactor;
  // Every link down to the encoder configuration can be missing, and the chain stops at the first
  // gap, leaving the defaults in place.
  if (const auto owner = host(); owner && owner->remoteAddrInfo && owner->remoteAddrInfo->server &&
                                 owner->remoteAddrInfo->server->encodeConfig) {
    const EncodeConfig& encoder = *owner->remoteAddrInfo->server->encodeConfig;
    // Each value falls back on its own, so a configuration with just one of them is still used for
    // that one.
    targetKbps = encoder.targetBitrateKbps().value_or(kDefaultTargetKbps);
    maxFactor = encoder.maxMumBitrateCoeffient.value_or(kDefaultMaxBitrateFactor);
  }
  if (const auto connector = _interface()) {
    connector->controlDesktopSetEncodeBitrateParam(channelId, targetKbps, clamped, maxFactor);
  }
  _tellSplitScreens(u"syncSplitScreenEvent"_s, {u"splitScreenEventSwitchBitrate"_s, QVariantMap{{u"bit"_s, factor}}});
}

void RemoteDesktopVM::_checkIsSupportBitrate() {
  isSupportBitrate = rd_menu::channelInteger(_interface(), RChannelPropertyType::iClientSupportBitrateAdjust) > 0;
  // Only a KVM session that turns out to support it gets its menu rebuilt here.
  if (isKvm() && isSupportBitrate) RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

QCoro::Task<> RemoteDesktopVM::switchRenderModel(RenderMode mode) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  // The same mode again would tear down and rebuild the view for nothing.
  if (mode == propertyData.currentRenderMode) co_return;
  propertyData.currentRenderMode = mode;
  QCoro::Task<> saving = _savePropertyData();
  _tellSplitScreens(u"syncSplitScreenEvent"_s,
                    {u"splitScreenEventSwitchRenderMode"_s, QVariantMap{{u"mode"_s, static_cast<int>(mode)}}});
  // Without the native view there is no texture to exchange; storing the mode and telling the
  // split windows is enough.
  if (!isSupportNativeView) co_return;
  VnLogger::info(u"[remote_desktop_vm_menu] switchRenderModel start release view"_s);
  // The old texture has to be gone before the new one is bound, so the two steps are awaited one
  // after the other.
  co_await releaseTexture();
  VnLogger::info(u"[remote_desktop_vm_menu] switchRenderModel start create texture"_s);
  co_await _bindTextureView();
  VnLogger::info(u"[remote_desktop_vm_menu] switchRenderModel finish create texture"_s);
}

void RemoteDesktopVM::setHdr(bool enable) {
  RdPropertyData& p = propertyData;
  const auto connector = _interface();
  if (enable) {
    // Brings the support status up to date before hdrTips() is asked; a tip that is not empty is
    // the reason for refusing, and nothing is changed then.
    p.updateHDRSupportStatus();
    const QString tip = hdrTips();
    if (!tip.isEmpty()) {
      showToast(tip);
      return;
    }
    if (connector) connector->controlDesktopSetHdr(true, true);
    p.enableHDR = true;
    // The menu follows a second later, and _switchDelay() drops the rebuild if the session has
    // ended by then.
    _switchDelay(kHdrRebuildMs, [](RemoteDesktopVM& vm) { RemoteDesktopVMServices::instance().buildRdMenuList(vm); });
    return;
  }
  // Switching off what is already off sends nothing to the core and just rebuilds the menu.
  if (p.enableHDR) {
    if (connector) connector->controlDesktopSetHdr(false, true);
    p.enableHDR = false;
  }
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

void RemoteDesktopVM::onQueryImaggeQuality(int quality) {
  _debugLog(u"onQueryImaggeQuality, quality: "_s + QString::number(quality));
  // Maps 0 to speed, 1 to balance and 2 to quality. Another number leaves the stored quality as it
  // was, and the menu is still rebuilt.
  if (quality == 0) propertyData.mobileImageQuality = MobileImageQuality::speed;
  if (quality == 1) propertyData.mobileImageQuality = MobileImageQuality::balance;
  if (quality == 2) propertyData.mobileImageQuality = MobileImageQuality::quality;
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

// The reported value is logged and not stored.
void RemoteDesktopVM::onReportMaxFps(int maxFps) { _debugLog(u"onReportMaxFps maxFps: "_s + QString::number(maxFps)); }
