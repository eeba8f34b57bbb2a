// Resolution switching and follow display, screen switching and virtual screens, and the session
// window's toast.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <exception>

#include "app_localizations.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multi_window.h"
#include "rd_menu_operations.h"
#include "rd_vm_text.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "route/root_router.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Counts run from 0, so tries 0 to 10 read the status and the call with 11 gives up. At 2000 ms a
// step that is about 22 seconds after the first try.
constexpr int kFollowDisplayMaxRetry = 11;
constexpr qint64 kFollowDisplayRetryMs = 2000;
constexpr qint64 kFollowDisplaySuccessToastMs = 2000;
constexpr qint64 kFollowDisplayRebuildMs = 2000;
constexpr qint64 kFollowDisplayCanChangeWaitMs = 3000;
constexpr qint64 kFollowDisplayStartRecheckMs = 5000;
// Upper bound for ctrlExtendDisplay(): with 3 virtual screens present, adding another is refused.
constexpr int kMaxVirtualScreens = 3;

// The core's follow-display status; a missing object reads as ok -2 with every flag false.
struct FollowStatus {
  // Tells a missing status apart from one that says no; checkIsSupportFollowDisplay() keeps its
  // earlier finding when nothing was read.
  bool present = false;
  bool support = false;
  bool canChange = false;
  int ok = -2;
  bool on = false;
};

// Takes real numbers only. Text such as "1" converts in QVariant but counts here as missing and
// gives the fallback.
int statusInteger(const QVariantMap& map, const QString& key, int missing) {
  const QVariant value = map.value(key);
  const int type = value.typeId();
  if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
      type == QMetaType::UInt || type == QMetaType::ULongLong) {
    return value.toInt();
  }
  return missing;
}

bool statusBool(const QVariantMap& map, const QString& key) {
  const QVariant value = map.value(key);
  // Strict about the type: a number 1 is not taken as true.
  return value.typeId() == QMetaType::Bool && value.toBool();
}

FollowStatus readFollowStatus(const std::shared_ptr<VNPluginDesktopConnector>& connector) {
  FollowStatus status;
  const std::optional<QVariantMap> map = connector ? connector->controlDesktopGetFollowDisplayStatus() : std::nullopt;
  if (!map) return status;
  status.present = true;
  status.support = statusBool(*map, u"support"_s);
  status.canChange = statusBool(*map, u"can_change"_s);
  // A status object without ok reads as 0, which the pollers treat as not ready and ask again;
  // with no object at all ok stays at -2, which is not retried.
  status.ok = statusInteger(*map, u"ok"_s, 0);
  status.on = statusBool(*map, u"on"_s);
  return status;
}

int rotationValue(BoxRotation rotation) { return static_cast<int>(rotation); }

// Lowers the clarity to what a W x H picture needs, one step feeding the next; never raises it.
Clarity capClarityBySize(Clarity clarity, int width, int height) {
  // Both sides are held to the same bound, so portrait pictures work as well. From 8K, 2000 x 1500
  // goes to hf, then uhd, and stops since 2000 is above 1920; 1080 x 1920 goes all the way to hd.
  if (clarity == Clarity::uhd8k && width <= 3840 && height <= 3840) clarity = Clarity::hf;
  if (clarity == Clarity::hf && width <= 2560 && height <= 2560) clarity = Clarity::uhd;
  if (clarity == Clarity::uhd && width <= 1920 && height <= 1920) clarity = Clarity::hd;
  return clarity;
}

}  // namespace

void RemoteDesktopVM::showToast(const QString& text, QPointer<QWidget> toastContext, int width) {
  // The given widget wins if it still exists, otherwise the session's own; with neither left the
  // toast is dropped.
  QWidget* where = toastContext ? toastContext.data() : context.data();
  if (where == nullptr) return;
  RemoteDesktopVMServices::instance().showSessionToast(where, text, width);
}

// Runs an action once after a delay, unless the session has ended by then. Several delays can be
// pending side by side, unlike followDisplayTimer, which holds a single wait.
void RemoteDesktopVM::_switchDelay(qint64 delayMs, std::function<void(RemoteDesktopVM&)> action) {
  // Finished timers are cleared out on each new call, so the list does not grow over a long
  // session. A timer that is still running has to stay owned here, or it would be destroyed before
  // it fires.
  std::erase_if(_switchDelays, [](const std::unique_ptr<vn::toolkit::Timer>& timer) { return !timer->isActive(); });
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  // The weak pointer keeps the timer from owning the object that owns the timer.
  _switchDelays.push_back(vn::toolkit::singleShot(delayMs, [weak, action = std::move(action)] {
    const auto self = weak.lock();
    if (!self || self->isDisposed) return;
    action(*self);
  }));
}

void RemoteDesktopVM::_tellSplitScreens(const QString& name, QVariantList arguments) {
  // Orders go from the main window to the split windows; a split window running the same methods
  // sends none on.
  if (isSplitScreenWindow) return;
  // The answer is not awaited, so callers go on before the split windows have acted.
  QCoro::Task<QVariant> telling = _menuOperation(name, std::move(arguments));
}

// A fixed size and follow display exclude each other, so following ends first; then the clarity is
// fitted to the new size, and last the host is asked to change.
QCoro::Task<> RemoteDesktopVM::switchResolution(RDisplaySettingItem item, bool isShowToast) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RdPropertyData& p = propertyData;
  const Clarity clarity = p.currentClarity;
  if (isShowToast) {
    // All three of width, height and hiDPI must match for the size to count as the host's original
    // one.
    const bool isOrigin = p.originDisplaySetting && p.originDisplaySetting->width == item.width &&
                          p.originDisplaySetting->height == item.height && p.originDisplaySetting->hiDPI == item.hiDPI;
    showToast(isOrigin ? l10n().rdMenuResolutionWithRemoteTips() : l10n().rdMenuResolutionWithRemoteTips2());
  }
  const auto connector = _interface();
  bool rebuild = false;
  if (p.currentDisplayWithControl) {
    // The ratio is sent in percent, so 1.5 becomes 150.
    const int scale = static_cast<int>(_contextRatio() * 100);
    if (connector) {
      connector->controlDesktopSetFollowdisplayExt(0, item.width, item.height, rotationValue(p.currentRotation),
                                                   fpsNumber(p.currentFps), scale);
    }
    // Cleared before the privacy screen is put back, and switched off at the core with the leading
    // 0 above.
    p.currentDisplayWithControl = false;
    restorePrivacyScreenAfterResolutionWithControl();
    rebuild = true;
  }
  // A hiDPI size of 1 stands for twice the pixels each way: 1920 x 1080 is judged as 3840 x 2160,
  // so hf is kept where plain 1920 x 1080 would lower it to hd.
  const int factor = item.hiDPI == 1 ? 2 : 1;
  const Clarity capped = capClarityBySize(clarity, item.width * factor, item.height * factor);
  if (capped != clarity && connector &&
      connector->setLimitSize(clarityHeight(capped), clarityWidth(capped), item.channelId)) {
    // Recorded only if the core took the limit; a refusal leaves the old clarity, and the
    // resolution is tried all the same.
    p.currentClarity = capped;
    rebuild = true;
  }
  if (connector && connector->_setDisplaySetting(item.channelId, item)) {
    // A size meant for a split window is passed on to that window, and the main window's current
    // setting stays untouched.
    if (p.splitScreenEnable && item.isSplitScreen) {
      _tellSplitScreens(u"updateSplitScreenDisplaySetting"_s,
                        {item.screenIndex, QVariant::fromValue(item), QVariant::fromValue(toRDisplaySettingType(item))});
    } else {
      p.currentDisplaySetting = item;
      RDisplaySettingType type = toRDisplaySettingType(item);
      // Marks the size as chosen on the host's side, so the display type no longer reads as
      // following the local screen.
      type.followType = RdisplayFollowSettingType::followVnrcDisplay;
      p.currentDisplaySettingType = type;
    }
    if (isShowToast) _readBackResolution(item);
  } else if (isShowToast) {
    // The host kept its size: the switch toast above must not be the last word.
    VnLogger::warning(u"[remote_desktop_vm_menu_resolution] [switchResolution] the host refused %1x%2"_s
                          .arg(item.width)
                          .arg(item.height));
    showToast(l10n().rdMenuResolutionSwitchRefused(), {}, 350);
  }
  if (rebuild) RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  co_return;
}

// Switches follow display on or off: measures the local screen, sends its size to the core, then
// brings the privacy screen and the stored setting in line. It is called for the user's choice,
// and again without toast to re-apply the state after a reconnect or a support check.
QCoro::Task<> RemoteDesktopVM::switchResolutionWithControl(bool enable, bool isShowToast, bool nosPrivacyScreen) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RdPropertyData& p = propertyData;
  // A session opened by a fast code that is not the user's own may not change the host's display
  // this way.
  if (isFastCodeControl() && !ownedFastcode()) {
    if (isShowToast) showToast(l10n().rdMenuResolutionWithControlTipNotAllowed());
    co_return;
  }
  const bool wasOn = p.currentDisplayWithControl;
  // The list is remembered only on the step from off to on; re-applying must not replace it with a
  // later one.
  if (enable && !p.displaySettingList.isEmpty() && !wasOn) p.displaySettingListAtStart = p.displaySettingList;
  // The first use is explained in a dialog, which clears the flag and then calls this method
  // again.
  if (p.isFirstEnableDisplayWithControl) {
    showDialogFirstResolutionWithControl();
    co_return;
  }
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  double width = 0;
  double height = 0;
  double ratio = 1.0;
  try {
    QWidget* window = context ? context->window() : nullptr;
    const std::optional<QVariantMap> metrics =
        co_await services.fullScreenMetrics(vn::toolkit::MonitorPlacement::window, window);
    if (metrics) {
      width = metrics->value(u"deviceWidth"_s).toDouble();
      height = metrics->value(u"deviceHeight"_s).toDouble();
    }
    ratio = co_await resolveDevicePixelRatio();
  } catch (const std::exception& error) {
    _debugLog(u"getDeviceVisibleSize error:"_s + QString::fromUtf8(error.what()));
    // Leaving here has changed neither the core nor the stored state.
    co_return;
  }
  // Two answers were awaited above, and the session may have ended in the meantime.
  if (isDisposed) co_return;
  const int scale = static_cast<int>(ratio * 100);
  // Kept for later; the display type below is also filled from these values.
  p.lastDeviceWidth = width;
  p.lastDeviceHeight = height;
  p.lastDeviceScale = ratio;
  if (const auto connector = _interface()) {
    connector->controlDesktopSetFollowdisplayExt(enable ? 1 : 0, static_cast<int>(width), static_cast<int>(height),
                                                 rotationValue(p.currentRotation), fpsNumber(p.currentFps), scale);
  }
  if (isShowToast && enable) showToast(l10n().rdMenuResolutionWithControlTipOwn(), {}, 350);
  // Switching off drops the answer of a request still unanswered; the re-applying calls of the
  // status machinery (no toast) leave the user's request its answer.
  if (!enable) ++followDisplayRequestSerial;
  if (isShowToast && enable) _watchFollowDisplayAnswer();
  const bool blackModes = p.isNewBlackScreenSupport && isSupportBlackScreen;
  if (enable) {
    isFollowDisplayOn = true;
    // The user's privacy settings are remembered only on the step from off to on. On a re-applying
    // call the black mode set below would already be in force and be taken for the user's own
    // choice.
    if (!wasOn) {
      privacyScreenBeforeFollowDisplay = p.enablePrivacyScreen;
      privacyModeBeforeFollowDisplay = p.privacyModeEnum;
    }
    if (!p.enablePrivacyScreen) {
      // Notes that the screen was turned on for follow display and not by the user, so the
      // restoring method knows to turn it off again.
      privacyScreenByFollowDisplay = true;
      if (blackModes) p.privacyModeEnum = PrivacyModeEnum::onlyBlack;
      // nosPrivacyScreen skips the switch itself; the mode and the note above are set either way.
      if (!nosPrivacyScreen) switchPrivacyScreen(true, false, true);
    } else if (blackModes && p.privacyModeEnum != PrivacyModeEnum::onlyBlack) {
      p.privacyModeEnum = PrivacyModeEnum::onlyBlack;
      if (!nosPrivacyScreen) switchPrivacyScreen(true, false, true);
    }
    RDisplaySettingType type;
    type.followType = RdisplayFollowSettingType::followVnccDisplay;
    type.width = static_cast<int>(p.lastDeviceWidth);
    type.height = static_cast<int>(p.lastDeviceHeight);
    p.currentDisplaySettingType = type;
  } else if (wasOn) {
    p.currentDisplayWithControl = false;
    // The size at the start is preferred; without it the current setting serves as the one to go
    // back to.
    const RDisplaySettingItem back = p.originDisplaySetting.value_or(p.currentDisplaySetting);
    RDisplaySettingType type = toRDisplaySettingType(back);
    type.followType = RdisplayFollowSettingType::followVnrcDisplay;
    p.currentDisplaySettingType = type;
    restorePrivacyScreenAfterResolutionWithControl();
  }
  p.currentDisplayWithControl = enable;
  // Awaited here, so the menu is built after the state has been saved.
  co_await _savePropertyData(true);
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

void RemoteDesktopVM::showDialogFirstResolutionWithControl() {
  // The session comes in as a parameter and not as a capture: the coroutine frame keeps its own
  // copy, while the lambda object ends with this statement.
  QCoro::Task<> asking = [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
    const AppLocalizations& texts = l10n();
    RdMenuConfirmation confirmation{u"followLocalResolutionDialog"_s, texts.rdMenuResolutionDialogTitle(),
                                    texts.rdMenuResolutionDialogContent(), texts.cancel(),
                                    texts.rdMenuResolutionDialogBtnSure()};
    // The menu that offered the switch closes first, and the question is asked over the whole
    // window (the app's root context when the window has a root router), so nothing covers it.
    self->closeRdMenuList();
    vn::kit::RootRouter* router = vn::kit::RootRouter::of(self->context);
    QWidget* root = router != nullptr && router->context() != nullptr ? router->context() : self->context.data();
    QCoro::Task<bool> answering = RdMenuOperations::instance().confirm(root, std::move(confirmation));
    const bool sure = co_await std::move(answering);
    if (self->isDisposed) co_return;
    // Cleared whatever the answer, so the question comes once. It also has to happen before the
    // call below, which would otherwise open the dialog again.
    self->propertyData.isFirstEnableDisplayWithControl = false;
    if (sure) {
      co_await self->switchResolutionWithControl(true);
    } else {
      // Nothing was switched, so the menu is rebuilt from the unchanged state.
      RemoteDesktopVMServices::instance().buildRdMenuList(*self);
    }
  }(shared_from_this());
}

// Undoes what follow display did to the privacy screen. If it was off before, it is turned off; if
// the user had it on, it stays on and goes back to its former mode. The remembered values are used
// up in either case.
void RemoteDesktopVM::restorePrivacyScreenAfterResolutionWithControl() {
  RdPropertyData& p = propertyData;
  // The privacy screen is already off, so there is nothing to undo; old notes are dropped so that
  // the next round starts fresh.
  if (!p.enablePrivacyScreen) {
    privacyScreenByFollowDisplay = false;
    privacyScreenBeforeFollowDisplay.reset();
    privacyModeBeforeFollowDisplay.reset();
    return;
  }
  // Without a remembered value the note decides: a screen not turned on by follow display must
  // have been on before.
  const bool onBefore = privacyScreenBeforeFollowDisplay ? *privacyScreenBeforeFollowDisplay : !privacyScreenByFollowDisplay;
  if (!onBefore || privacyScreenByFollowDisplay) {
    privacyScreenByFollowDisplay = false;
    switchPrivacyScreen(false, false, true);
    if (privacyModeBeforeFollowDisplay) {
      // The mode is put back after the screen is off, so the next manual switch-on uses the user's
      // own mode.
      p.privacyModeEnum = *privacyModeBeforeFollowDisplay;
      QCoro::Task<> saving = _savePropertyData();
    }
  } else {
    privacyScreenByFollowDisplay = false;
    // The mode is switched only where black modes are supported and the remembered one really
    // differs.
    if (isSupportBlackScreen && p.isNewBlackScreenSupport && privacyModeBeforeFollowDisplay &&
        *privacyModeBeforeFollowDisplay != p.privacyModeEnum) {
      switchPrivacyMode(*privacyModeBeforeFollowDisplay);
    }
  }
  privacyScreenBeforeFollowDisplay.reset();
  privacyModeBeforeFollowDisplay.reset();
}

// An ok of 0 means the status is not settled yet: a retry is set up and the caller must stop. Any
// other number returns false and is left for the caller to judge.
bool RemoteDesktopVM::_checkFollowDisplayStatusOk(int ok, std::function<void()> retry) {
  if (ok != 0) return false;
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  // A periodic timer used for one shot, since the callback removes it on its first run. Assigning
  // it replaces any wait already under way.
  followDisplayTimer = vn::toolkit::periodic(kFollowDisplayRetryMs, [weak, retry = std::move(retry)] {
    const auto self = weak.lock();
    if (!self || self->isDisposed) return;
    // Resetting the timer destroys this callback together with its captured retry, so a copy on
    // the stack is needed for the call that follows.
    const std::function<void()> again = retry;
    self->followDisplayTimer.reset();
    again();
  });
  return true;
}

void RemoteDesktopVM::setFollowDisplayAfterReconnect(bool enable, int retryCount) {
  // Both polling methods share this timer, so starting one ends a wait the other has left.
  followDisplayTimer.reset();
  if (retryCount >= kFollowDisplayMaxRetry) {
    VnLogger::error(u"[remote_desktop_vm_menu] [setFollowDisplayAfterReconnect]  Max retry count reached for "
                    u"setFollowDisplayAfterReconnect"_s);
    return;
  }
  const FollowStatus status = readFollowStatus(_interface());
  _debugLog(u"setFollowDisplayAfterReconnect enable="_s + rd_vm_text::boolText(enable) + u" canChange="_s +
            rd_vm_text::boolText(status.canChange) + u" ok="_s + QString::number(status.ok));
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  // Carries the count along, raised by one, and does nothing if the session object is gone.
  const auto retry = [weak, enable, retryCount] {
    if (const auto self = weak.lock()) self->setFollowDisplayAfterReconnect(enable, retryCount + 1);
  };
  if (_checkFollowDisplayStatusOk(status.ok, retry)) return;
  // The display can be changed now, so the second stage starts at once, with its own count from 0.
  if (status.canChange) {
    _checkAndSetFollowDisplay(enable);
    return;
  }
  followDisplayTimer = vn::toolkit::periodic(kFollowDisplayRetryMs, [weak, enable] {
    const auto self = weak.lock();
    if (!self || self->isDisposed) return;
    self->followDisplayTimer.reset();
    self->_checkAndSetFollowDisplay(enable);
  });
}

void RemoteDesktopVM::_checkAndSetFollowDisplay(bool enable, int retryCount) {
  followDisplayTimer.reset();
  if (retryCount >= kFollowDisplayMaxRetry) {
    VnLogger::error(u"[remote_desktop_vm_menu] [_checkAndSetFollowDisplay] Max retry count reached for "
                    u"_checkAndSetFollowDisplay"_s);
    return;
  }
  const FollowStatus status = readFollowStatus(_interface());
  _debugLog(u"_checkAndSetFollowDisplay enable="_s + rd_vm_text::boolText(enable) + u" canChange="_s + rd_vm_text::boolText(status.canChange) +
            u" ok="_s + QString::number(status.ok));
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  const auto retry = [weak, enable, retryCount] {
    if (const auto self = weak.lock()) self->_checkAndSetFollowDisplay(enable, retryCount + 1);
  };
  if (_checkFollowDisplayStatusOk(status.ok, retry)) return;
  // Applies the setting when the core is ready with ok 1, or whenever follow display is not marked
  // as on in this session. With ok at -2 and following marked as on, it goes to the read-back
  // below instead.
  if ((status.canChange && status.ok == 1) || !isFollowDisplayOn) {
    if (status.canChange) {
      QCoro::Task<> switching = switchResolutionWithControl(enable, false, true);
    } else {
      // The display cannot be changed yet, so the switch is tried once more three seconds later
      // without asking again whether it may.
      _switchDelay(kFollowDisplayCanChangeWaitMs, [enable](RemoteDesktopVM& vm) {
        readFollowStatus(vm._interface());
        QCoro::Task<> switching = vm.switchResolutionWithControl(enable, false, true);
      });
    }
    return;
  }
  followDisplayTimer.reset();
  updateFollowDisplayOnStatus();
}

void RemoteDesktopVM::updateFollowDisplayOnStatus() {
  RdPropertyData& p = propertyData;
  const FollowStatus status = readFollowStatus(_interface());
  // The core's answer replaces the local assumption, whether it says on or off.
  p.currentDisplayWithControl = status.on;
  if (status.on) {
    // The user already had the black privacy screen before following began, so this text takes the
    // place of the success toast.
    if (p.enablePrivacyScreen && p.privacyModeEnum == PrivacyModeEnum::onlyBlack && !privacyScreenByFollowDisplay) {
      showToast(l10n().rdMenuPrivacyScreenBlackTips());
    } else {
      _switchDelay(kFollowDisplaySuccessToastMs,
                   [](RemoteDesktopVM& vm) { vm.showToast(l10n().rdMenuResolutionWithControlTipSuccess()); });
    }
  } else {
    showToast(l10n().rdMenuResolutionWithControlTipFaild());
    p.currentDisplayWithControl = false;
    menuItemKeys.insert(u"rdMenuResolution"_s, std::make_shared<BubbleMenuItemKey>());
    // Following did not take hold, so the privacy screen turned on for it has to go back as well.
    restorePrivacyScreenAfterResolutionWithControl();
    _switchDelay(kFollowDisplayRebuildMs, [](RemoteDesktopVM& vm) { RemoteDesktopVMServices::instance().buildRdMenuList(vm); });
  }
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

QCoro::Task<> RemoteDesktopVM::startCheckisSupportFollowdisplay() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  co_await checkIsSupportFollowDisplay();
  // A second look makes sense only for a full desktop session that has not shown support so far.
  if (isSupportFollowDisplay || pluginType != PluginType::desktop || isDeskViewOnly) co_return;
  // One further check after five seconds, for a core that did not report support at the start; the
  // menu is rebuilt to show what it found.
  _switchDelay(kFollowDisplayStartRecheckMs, [](RemoteDesktopVM& vm) {
    QCoro::Task<> checking = vm.checkIsSupportFollowDisplay();
    RemoteDesktopVMServices::instance().buildRdMenuList(vm);
  });
}

// Finds out whether follow display can be used and, if the saved setting says it is on, puts it
// into force again.
QCoro::Task<> RemoteDesktopVM::checkIsSupportFollowDisplay() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RdPropertyData& p = propertyData;
  if (pluginType != PluginType::desktop || isDeskViewOnly) {
    p.currentDisplayWithControl = false;
    co_return;
  }
  const FollowStatus status = readFollowStatus(_interface());
  // Support needs both flags. If no status could be read, the earlier finding stands.
  if (status.present) isSupportFollowDisplay = status.support && status.canChange;
  if (!isSupportFollowDisplay) {
    p.currentDisplayWithControl = false;
    co_return;
  }
  if (isFastCodeControl() && !ownedFastcode()) p.currentDisplayWithControl = false;
  if (!p.currentDisplayWithControl) co_return;
  // The list is loaded first, because the copy below becomes the record of the host's sizes at the
  // start.
  if (p.displaySettingList.isEmpty()) {
    QCoro::Task<bool> reading = RemoteDesktopVMServices::instance().initDisplaySettingList(*this);
    co_await std::move(reading);
    if (isDisposed) co_return;
  }
  p.displaySettingListAtStart = p.displaySettingList;
  // Has to come before the mode is overwritten below. switchResolutionWithControl() will not
  // remember these values itself here, since it finds following already marked as on.
  if (!privacyScreenBeforeFollowDisplay) {
    privacyScreenBeforeFollowDisplay = p.enablePrivacyScreen;
    privacyModeBeforeFollowDisplay = p.privacyModeEnum;
  }
  p.privacyModeEnum = PrivacyModeEnum::onlyBlack;
  co_await switchResolutionWithControl(true, false);
}

QCoro::Task<> RemoteDesktopVM::switchScreen(int index, bool isShowToast) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RdPropertyData& p = propertyData;
  // With a single screen there is nothing to switch, unless the stored index lies outside the
  // range: one screen with index 1 still goes on, so that a valid screen can be chosen.
  if (!(p.screenCount > 1 || p.screenIndex >= p.screenCount)) co_return;
  const auto connector = _interface();
  if (connector && connector->_switchScreen(channelId, index)) {
    // A screen picked by hand ends the following of the remote mouse, and the user is told why the
    // setting went off.
    if (p.screenFlowRemotedMouseEnable && _isShowScreenFlowRemotedMouse() && screenFollowMouseApplied) {
      switchScreenFlowRemotedMouse(false);
      showToast(l10n().rdMenuRemoteScreenFlowRemotedMouseForceCloseTips());
    }
    co_await refreshTexture();
    // The index is stored after the core accepted the switch and the texture was refreshed; a
    // refused switch leaves the old one.
    p.screenIndex = index;
    co_return;
  }
  if (isShowToast) showToast(l10n().remindBgpSpeedUpFailed());
}

void RemoteDesktopVM::switchScreenShowState(ScreenShowStatus status) { propertyData.screenShowStatus = status; }

// Adds or removes one virtual screen on the host. True means that the host took the request, not
// that the screen is already there.
bool RemoteDesktopVM::ctrlExtendDisplay(bool add) {
  RdPropertyData& p = propertyData;
  const AppLocalizations& texts = l10n();
  if (isFastCodeControl() && !ownedFastcode()) {
    showToast(texts.rdMenuResolutionWithControlTipNotAllowed());
    return false;
  }
  const auto connector = _interface();
  const std::optional<QVariantMap> status = connector ? connector->controlDesktopGetExtendDisplayStatus() : std::nullopt;
  const QVariantMap map = status.value_or(QVariantMap());
  // Without a connector or a status the map is empty and ok reads as -2, so the method ends here.
  // That is also why the connector can be used further down without another null test.
  if (statusInteger(map, u"ok"_s, -2) != 1) {
    showToast(texts.rdMenuRemoteVirtualScreenCreateFail());
    return false;
  }
  if (!(statusBool(map, u"support"_s) && statusBool(map, u"can_change"_s))) {
    showToast(texts.rdMenuRemoteVirtualScreenClientNotSupport());
    return false;
  }
  const int current = statusInteger(map, u"current_count"_s, 0);
  // Adding is refused from 3 screens up, and removing is refused when there are none.
  if ((add && current >= kMaxVirtualScreens) || (!add && current < 1)) {
    showToast(texts.rdMenuRemoteVirtualScreenCreateFail());
    return false;
  }
  // The core is given the new total, not a step: adding to 1 screen sends 2, removing from 1 sends
  // 0.
  const int count = add ? current + 1 : current - 1;
  if (connector->controlDesktopSetExtendDisplay(count) != 0) {
    showToast(texts.rdMenuRemoteVirtualScreenCreateFail());
    return false;
  }
  if (p.splitScreenEnable) {
    // The callback may not be set, so it is tested before the call. Removing takes away the last
    // screen: with a screenCount of 3, the split window showing index 2 is closed, if there is
    // one.
    if (!add && splitScreenDisplays && splitScreenDisplays().contains(p.screenCount - 1)) {
      _tellSplitScreens(u"closeSplitScreenIndex"_s, {p.screenCount - 1});
    } else if (add) {
      _tellSplitScreens(u"switchSplitScreenIndex"_s, {count});
    }
  }
  // Recorded only after the host accepted the request: the expected count, the time on the
  // monotonic clock and the mark that the change was asked for here.
  p.lastRemoteVirtualScreenCount = count;
  extendDisplayCtrlTick = vn::toolkit::monotonicMs();
  extendDisplayRequested = true;
  showToast(add ? texts.rdMenuRemoteVirtualScreenCreating() : texts.rdMenuRemoteVirtualScreenDeleting());
  return true;
}
