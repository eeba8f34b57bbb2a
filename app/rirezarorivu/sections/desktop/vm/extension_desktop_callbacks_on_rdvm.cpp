// The core's desktop events that keep a view's picture and display state: the image size and
// first frame, the black border, the privacy screen, rotation, screens and resolutions, the
// extended and followed display, the remote-update answer, the KVM peripherals and the end of
// the feature.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "app_localizations.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multiple_tab_menu_controller.h"
#include "provider_scope.h"
#include "rd_vm_text.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "remote_update_provider.h"
#include "tab_visibility_notifier.h"
#include "time_source.h"
#include "version_helper.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A window that answers within this many milliseconds of this client's own extended-display
// command is answering that command.
constexpr qint64 kExtendDisplayAnswerMs = 6000;
// The wait between the first followed-display event and the one status read that answers the whole
// burst.
constexpr qint64 kFollowDisplayBufferMs = 2000;
// The wait before a scheduled menu rebuild runs, so a size event does not rebuild the menus at
// once.
constexpr qint64 kMenuRebuildDelayMs = 1000;

// Strict on both sides: a square picture, or a size of 0 by 0, is neither portrait nor landscape
// and so never counts as turned in _onImageInfo.
bool callbacksPortrait(int width, int height) { return height > width; }
bool callbacksLandscape(int width, int height) { return width > height; }

// The remote's rotation answer as the saved rotation; none for a value it does not name.
std::optional<BoxRotation> callbacksRotationOf(int rotation) {
  // The answer counts quarter turns against the saved value: 1 is saved as twoSeventy and 3 as
  // ninety. Swapping these two would turn the picture upside down for sideways remotes, while 0
  // and 2 read the same in both directions.
  switch (rotation) {
    case 0: return BoxRotation::zero;
    case 1: return BoxRotation::twoSeventy;
    case 2: return BoxRotation::oneEighty;
    case 3: return BoxRotation::ninety;
    default: return std::nullopt;
  }
}

QString callbacksNumber(double value) { return QString::number(value, 'g', 12); }

QString callbacksRectText(const QRectF& rect) {
  return u"Rect.fromLTRB("_s + callbacksNumber(rect.left()) + u", "_s + callbacksNumber(rect.top()) + u", "_s +
         callbacksNumber(rect.right()) + u", "_s + callbacksNumber(rect.bottom()) + u")"_s;
}

}  // namespace

// No controller counts as a single view, as does a list of 0 or 1 tabs. From two tabs on, one
// view's picture must not decide the window's size.
bool RemoteDesktopVM::allowResizeWhenMultipleTab() const {
  return !multipleTabController || multipleTabController->tabList.size() < 2;
}

// The flag alone is not enough, as the core can report a border with an empty rectangle. Edges
// 240, 0, 1680, 1080 give 1440 by 1080 and pass; equal left and right edges give width 0 and fail.
bool RemoteDesktopVM::hasDetectBlackBorder() const {
  return isBlackBorderDetected && blackBorderRect.width() > 0 && blackBorderRect.height() > 0;
}

// Schedules one rebuild and keeps its timer in the field, where a later call puts a new one. The
// timer holds the view weakly, so a pending rebuild neither keeps a closed view alive nor touches
// a disposed one.
void RemoteDesktopVM::_buildRdMenuListLater() {
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  _menuRebuildLater = vn::toolkit::singleShot(kMenuRebuildDelayMs, [weak] {
    const auto self = weak.lock();
    if (!self || self->isDisposed) return;
    RemoteDesktopVMServices::instance().buildRdMenuList(*self);
  });
}

// Listeners are told only when the tip was really showing, so callers can call this on every event
// without causing needless repaints.
void RemoteDesktopVM::_clearRemoteMouseMovingTip() {
  if (!isShowRemoteMouseMovingTip) return;
  isShowRemoteMouseMovingTip = false;
  _notifyListeners();
}

// Debug lines only.

void RemoteDesktopVM::onEnumUserEvent(int) { _debugLog(u"onEnumUserEvent"_s); }
void RemoteDesktopVM::onKickUserEvent(int) { _debugLog(u"onKickUserEvent"_s); }
void RemoteDesktopVM::onSwitchScreenEvent(int) { _debugLog(u"onSwitchScreenEvent"_s); }
void RemoteDesktopVM::onImageUpdate() { _debugLog(u"onImageUpdate"_s); }
void RemoteDesktopVM::onLogonResponse(int) { _debugLog(u"onLogonResponse"_s); }
void RemoteDesktopVM::onStopped() { _debugLog(u"onStopped"_s); }
void RemoteDesktopVM::onSendStreamFailed() { _debugLog(u"onSendStreamFailed"_s); }
void RemoteDesktopVM::onNotifyRdpSuspend(int) { _debugLog(u"onNotifyRdpSuspend"_s); }
void RemoteDesktopVM::onSubChannelChanged(int, bool) { _debugLog(u"onSubChannelChanged"_s); }

void RemoteDesktopVM::onInstallPrintResult_Windows(bool result) {
  _debugLog(u"onInstallPrintResult_Windows "_s + rd_vm_text::boolText(result));
}

void RemoteDesktopVM::onKvmSetParamRes(bool succeeded) {
  _debugLog(u"onKvmSetParamRes bsucceed: "_s + rd_vm_text::boolText(succeeded));
}

void RemoteDesktopVM::onKvmQueryParamRes(int horizon, int vertical, int red, int green, int blue, int, int, int) {
  _debugLog(u"onKvmQueryParamRes horizon: "_s + QString::number(horizon) + u", vertical: "_s +
            QString::number(vertical) + u", red: "_s + QString::number(red) + u", green: "_s + QString::number(green) +
            u", blue: "_s + QString::number(blue) + u", "_s);
}

void RemoteDesktopVM::onKvmPerpheralRes(int usbStatus, int vgaStatus) {
  _debugLog(u"onKvmPerpheralRes usb_status: "_s + QString::number(usbStatus) + u", vga_status: "_s +
            QString::number(vgaStatus));
  // Only a VGA status of 1 means a picture is there; every other value turns the no-signal state
  // on. The USB status is just logged.
  setNOSignal(vgaStatus != 1);
}

void RemoteDesktopVM::onNotifyScreenRecord(int result) {
  _debugLog(u"onNotifyScreenRecord result: "_s + QString::number(result));
}

void RemoteDesktopVM::onQueryClientIME(int result) {
  _debugLog(u"onQueryClientIME result: "_s + QString::number(result));
  // Only the answer 1 enables it; 0 and any other code leave it off.
  isClientIMEEnabled = result == 1;
}

void RemoteDesktopVM::onEnableClientIME(int result) {
  _debugLog(u"onEnableClientIME result: "_s + QString::number(result));
}

void RemoteDesktopVM::onQueryQvStatus(bool support, bool use) {
  _debugLog(u"onQueryUUStatus support_uu: "_s + rd_vm_text::boolText(support) + u", use_uu: "_s +
            rd_vm_text::boolText(use));
}

void RemoteDesktopVM::onEnableDesktopThemes(bool enable) {
  _debugLog(u"onEnableDesktopThemes enable: "_s + rd_vm_text::boolText(enable));
}

void RemoteDesktopVM::onNotifyScreenCaptureAuthFail(quint32 reason) {
  _debugLog(u"onNotifyScreenCaptureAuthFail, reason="_s + QString::number(reason));
}

void RemoteDesktopVM::onNewFrameEvent() { _updateImage(); }

// The new size in the arguments is ignored: the display settings are asked for again, so the state
// comes from the remote's full answer.
void RemoteDesktopVM::onDisplayChanged(int, int) {
  _debugLog(u"onDisplayChanged"_s);
  if (const auto connector = _interface()) connector->requestDisplaySetting(channelId);
}

void RemoteDesktopVM::onNotifyYelvoConnect(int, int connected) {
  // Any value other than 1 clears the state and shows nothing. The dialog's task is dropped on
  // purpose: a QCoro task starts at once and runs on without its handle, so the core's callback
  // returns without waiting for the user.
  isYelvoConnected = connected == 1;
  if (!isYelvoConnected) return;
  QCoro::Task<QVariant> showing =
      RemoteDesktopVMServices::instance().menuAction(*this, u"yelvoNotSupportDialog"_s, {});
}

void RemoteDesktopVM::onSendLockScreenRes(bool lockState, int pluginIndex) {
  _debugLog(u"onSendLockScreenRes, lockScreenState: "_s + rd_vm_text::boolText(lockState) + u", pluginIndex: "_s +
            QString::number(pluginIndex));
  QCoro::Task<QVariant> forwarding =
      RemoteDesktopVMServices::instance().menuAction(*this, u"forwardChannelIfNeed"_s, {});
}

void RemoteDesktopVM::onQueryClientDeviceStatus(int type, int status) {
  _debugLog(u"onQueryClientDeviceStatus, type: "_s + QString::number(type) + u", status: "_s +
            QString::number(status));
  // The type is only logged, so the check runs on the status of whichever device is reported.
  _checkSmartZForPlaySound(status);
}

// The image size and the first frame.

void RemoteDesktopVM::onImageInfo(int width, int height, int channel) {
  // The values go in as parameters, not captures: a coroutine copies its parameters into its own
  // frame, whereas the lambda object with its captures is gone once this statement ends. The
  // shared pointer keeps the view alive until the work is done. The other event handlers here
  // start their coroutines the same way.
  QCoro::Task<> running = [](std::shared_ptr<RemoteDesktopVM> self, int w, int h, int c) -> QCoro::Task<> {
    co_await self->_onImageInfo(w, h, c);
  }(shared_from_this(), width, height, channel);
}

// Takes a new picture size through its steps in order: forward it to a split screen, set the frame
// rate, store the size, remake the texture, then fit the window. Each co_await lets other events
// in, so state that may have changed is read again after it.
QCoro::Task<> RemoteDesktopVM::_onImageInfo(int width, int height, int channel) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  _debugLog(u"onImageInfo, width: "_s + QString::number(width) + u", height: "_s + QString::number(height) +
            u", channelId: "_s + QString::number(channel));
  // Comes before the early returns, so an empty, repeated or forwarded size still leads to a menu
  // rebuild.
  _buildRdMenuListLater();
  if (!(width > 0 && height > 0)) co_return;
  // In the main window of a split screen, a size for another channel belongs to another pane. It
  // is handed on, and this view's own size stays as it is.
  if (propertyData.splitScreenEnable && !isSplitScreenWindow && channel != channelId) {
    QCoro::Task<QVariant> menuStep1 = services.menuAction(*this, u"sendSplitScreenForOnImageInfo"_s, QVariantList{width, height, channel});
    co_await std::move(menuStep1);
    co_return;
  }
  // A session controlled from a mobile is put back to intellect on each valid size, before the
  // frame rate is sent.
  if (isMobileControl()) propertyData.currentDesktopMode = DesktopMode::intellect;
  if (const auto connector = _interface()) {
    // Sent before the comparison with the old size, so a repeated size still renews the frame rate
    // on the channel.
    connector->setFps(fpsNumber(propertyData.currentFps), channelId, propertyData.isFpsLocked);
  }
  // Read once, ahead of the waits, so the whole run keeps to one answer even if a second tab opens
  // meanwhile.
  const bool single = allowResizeWhenMultipleTab();
  // The same size again needs no new texture. A pending window fit is not used up here either and
  // waits for a size that differs.
  if (width == remoteImageWidth && height == remoteImageHeight) co_return;
  // True only when the orientation flips: 1080x2340 to 2340x1080 counts, 1080x2340 to 1080x1920
  // does not, nor does any change from or to a square.
  const bool turned = (callbacksPortrait(remoteImageWidth, remoteImageHeight) && callbacksLandscape(width, height)) ||
                      (callbacksLandscape(remoteImageWidth, remoteImageHeight) && callbacksPortrait(width, height));
  // Runs while remoteImageWidth and remoteImageHeight still hold the old size; they are
  // overwritten right after it.
  if ((isRemoteMobile() || isProjection()) && turned && single) co_await exchangeMobileWindowsSize(width, height);
  // Stored before the texture is remade, so a second event with the same size that arrives during
  // the waits below returns at the comparison above.
  remoteImageWidth = width;
  remoteImageHeight = height;
  // A disposed view keeps the size but makes no surface again.
  if (isDisposed) co_return;
  co_await refreshTexture();
  // The view may have been closed while the texture was being made; from here on the window would
  // be changed for a view that is gone.
  if (isDisposed) co_return;
  // The minimum size and the rotation belong to the window, which several tabs share, so they
  // follow the picture only when this view is alone.
  if (single) {
    updateMinimalWindowsSize();
    co_await rotationLock();
  }
  co_await refreshSurfaceViewSize();
  // A full-screen window keeps its size. The pending flag stays set on this path, so the fit can
  // still happen with a later size.
  if (isFullScreen()) co_return;
  // Without a context there is no window, and the service is asked with a null pointer.
  QWidget* window = context ? context->window() : nullptr;
  const bool maximized = co_await services.isWindowMaximized(window);
  // The fit is done once per request: the flag is cleared after the warp, so later size changes
  // leave a window the user has resized alone. A maximized window is left as it is, with the
  // request still pending.
  if (!maximized && isWarpWindowPending) {
    co_await warpWindowSize(true);
    isWarpWindowPending = false;
  }
}

// Measures the connection time, then, if this frame ends a channel switch, puts back what the user
// had on before it. Reconnect settings, the native view's size and the menus follow in either
// case.
void RemoteDesktopVM::onFirstFrameEvent(int /*channelId*/) {
  QCoro::Task<> running = [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
    RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
    const qint64 now = vn::toolkit::nowMs();
    // Noted now, because the mode can change later in the session and this field is to tell what
    // it was at the first picture.
    self->isSpeedModeAtFirstFrame = self->propertyData.currentDesktopMode == DesktopMode::speed;
    // Both times come from the wall clock in milliseconds: a start of 1000000 and a frame at
    // 1001250 give a delay of 1250.
    self->firstFrameDelay = now - self->connectStartTime;
    self->_debugLog(u"RemoteDesktopWidget firstframeEvent remoteid: "_s + self->remoteId + u", pluginType: "_s +
                    toString(self->pluginType) + u", initTime: "_s + QString::number(self->connectStartTime) +
                    u", firstFrameTime: "_s + QString::number(now) + u", delay: "_s +
                    QString::number(self->firstFrameDelay));
    QCoro::Task<QVariant> menuStep2 = services.menuAction(*self, u"isWaitingSwitchChannel"_s, {});
    const QVariant waiting = co_await std::move(menuStep2);
    // Only a frame that a channel switch was waiting for enters here. The switch is reported as
    // successful first, then each feature is turned on again one after the other, as each step is
    // awaited.
    if (waiting.toBool()) {
      QCoro::Task<QVariant> menuStep3 = services.menuAction(*self, u"handleSwitchResult"_s, QVariantList{true});
      co_await std::move(menuStep3);
      // True for an ordinary session and for a fast-code session that is owned; a fast-code
      // session to someone else's device does not get its display followed again.
      const bool ownSession = !self->isFastCodeControl() || self->ownedFastcode();
      if (self->isSupportFollowDisplay && self->propertyData.currentDisplayWithControl && ownSession) {
        QCoro::Task<QVariant> menuStep4 = services.menuAction(*self, u"setFollowDisplayAfterReconnect"_s, {});
        co_await std::move(menuStep4);
      }
      if (self->propertyData.enablePrivacyScreen) {
        QCoro::Task<QVariant> menuStep5 = services.menuAction(*self, u"switchPrivacyScreen"_s, QVariantList{true});
        co_await std::move(menuStep5);
      }
      if (self->propertyData.currentGameMouse) {
        if (const auto connector = self->_interface()) connector->_setGameMouse(true);
      }
      if (self->isRecording) {
        QCoro::Task<QVariant> menuStep6 = services.menuAction(*self, u"startRecord"_s, {});
        co_await std::move(menuStep6);
      }
    }
    VNPluginMgr& manager = VNPluginMgr::share();
    // Checked for each first frame, not only after a channel switch, and before the native view is
    // sized.
    if (manager.getConnectorNeedReconfig(self->pluginType, self->remoteId)) {
      co_await self->_applyPluginConfigOnReconnect();
      manager.setConnectorNeedReconfig(self->pluginType, self->remoteId);
    }
    // Several waits lie above, and the view may have been disposed during any of them.
    if (self->isDisposed) co_return;
    co_await self->updateNativeViewSize();
    self->_buildRdMenuListLater();
  }(shared_from_this());
}

// Black border.

void RemoteDesktopVM::onNotifyBlackBorder(int left, int top, int right, int bottom, bool isBlackBorder) {
  _debugLog(u"onImageInfo, left: "_s + QString::number(left) + u", top: "_s + QString::number(top) + u", right: "_s +
            QString::number(right) + u", bottom: "_s + QString::number(bottom) + u", isBlackBorder: "_s +
            rd_vm_text::boolText(isBlackBorder));
  if (isDisposed) return;
  // Built from two corners, not from a corner and a size: 240, 0, 1680, 1080 becomes a rectangle
  // 1440 wide and 1080 high, as QRectF takes the width as right minus left.
  blackBorderRect = QRectF(QPointF(left, top), QPointF(right, bottom));
  isBlackBorderDetected = isBlackBorder;
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  // The border is stored whatever the setting says, so it is known if the user turns the setting
  // on later; the picture is only calibrated when both are true.
  if (propertyData.enableDesktopBlackBorder && isBlackBorderDetected) {
    // The rectangle is copied into the coroutine, so a newer report that overwrites
    // blackBorderRect does not change the calibration already running.
    QCoro::Task<> calibrating = [](std::shared_ptr<RemoteDesktopVM> self, QRectF rect) -> QCoro::Task<> {
      QCoro::Task<QVariant> menuStep7 = RemoteDesktopVMServices::instance().menuAction(*self, u"calibrateBlackBorderCoordinateWithRect"_s,
                                                               QVariantList{true, rect});
      co_await std::move(menuStep7);
      // The calibration changes the picture's size: the window fits it once more.
      self->isWarpWindowPending = true;
      co_await self->refreshSurfaceViewSize();
    }(shared_from_this(), blackBorderRect);
  }
  // Does not wait for the calibration to end: the menus need only the border state stored above.
  services.buildRdMenuList(*this);
  VnLogger::info(u"[_notifyBlackBorder], blackBorderRect="_s + callbacksRectText(blackBorderRect) +
                 u", isBlackBorderDetected="_s + rd_vm_text::boolText(isBlackBorderDetected));
}

// The live report only stores the border for hasDetectBlackBorder to read. It starts no
// calibration and rebuilds no menus.
void RemoteDesktopVM::onNotifyLiveBlackBorder(int left, int top, int right, int bottom, bool isBlackBorder) {
  _debugLog(u"onImageInfo(live), left: "_s + QString::number(left) + u", top: "_s + QString::number(top) +
            u", right: "_s + QString::number(right) + u", bottom: "_s + QString::number(bottom) +
            u", isBlackBorder: "_s + rd_vm_text::boolText(isBlackBorder));
  blackBorderRect = QRectF(QPointF(left, top), QPointF(right, bottom));
  isBlackBorderDetected = isBlackBorder;
}

// Privacy (black) screen.

void RemoteDesktopVM::onSuportBlackScreen(int state) {
  QCoro::Task<> running = [](std::shared_ptr<RemoteDesktopVM> self, int value) -> QCoro::Task<> {
    co_await self->_onSuportBlackScreen(value);
  }(shared_from_this(), state);
}

// Settles whether the remote can black out its screen, turns that on if it is wanted, and only
// then answers whoever waits for the result. The order matters to the waiting side: when it is
// called, isSupportBlackScreen and the menus are already up to date.
QCoro::Task<> RemoteDesktopVM::_onSuportBlackScreen(int state) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  _debugLog(u"onSuportBlackScreen state="_s + QString::number(state));
  bool supported = state == 1;
  // For an owned fast-code session the remote's own answer is set aside and the version decides,
  // so state 1 with an unknown version still ends as unsupported.
  if (ownedFastcode()) {
    const auto record = host();
    // The host's record comes first, and the express information fills in only when the record has
    // no version.
    QString version = record ? record->version() : QString();
    if (version.isEmpty() && record && record->expressInfo) version = record->expressInfo->version;
    supported = false;
    if (!version.isEmpty()) {
      // Every part must be a number: a version that does not read as one is no support.
      bool parsed = true;
      for (const QString& part : version.split(u'.')) {
        bool ok = false;
        // An empty part fails too, so 5..2 is refused just as 5.5.beta is.
        part.toLongLong(&ok);
        parsed = parsed && ok;
      }
      if (!parsed) {
        _debugLog(u"onSuportBlackScreen parseVersion error "_s + version);
      } else {
        const bool mac = expressPlatform() == SystemType::macos;
        const QString current = mac ? u"16.0.0.21158"_s : u"16.0.0.22931"_s;
        const QString legacyFrom = mac ? u"5.4.2.16306"_s : u"5.5.0.22114"_s;
        supported = VersionHelper::isVersionGreaterThan(version, current) ||
                    (VersionHelper::isVersionGreaterThan(version, legacyFrom) &&
                     VersionHelper::isVersionGreaterThan(u"6.6.0.0"_s, version));
      }
    }
  }
  // Comes after both ways of deciding, so a KVM is unsupported whatever the state or version said.
  if (isKvm()) supported = false;
  isSupportBlackScreen = supported;
  const bool ownSession = !isFastCodeControl() || ownedFastcode();
  // The automatic setting applies to plain desktop sessions that are ordinary or owned;
  // privacyScreenRestorePending below gets past these limits, but not past missing support.
  const bool automatic = propertyData.enablePrivacyScreenAuto && pluginType == PluginType::desktop && ownSession;
  if (supported && (automatic || privacyScreenRestorePending)) {
    QCoro::Task<QVariant> menuStep8 = services.menuAction(*this, u"switchPrivacyScreen"_s, QVariantList{true});
    co_await std::move(menuStep8);
  }
  _checkSmartZForPrivacyScreen();
  services.buildRdMenuList(*this);
  isBlackScreenSupportKnown = true;
  if (privacyScreenCompleter) {
    // The waiter is taken out of the field before it is called, so it is answered once, and a new
    // waiter that it sets from inside the call is not wiped afterwards. The field is set to null
    // by hand because a moved-from std::function has no defined content.
    const std::function<void(bool)> complete = std::move(privacyScreenCompleter);
    privacyScreenCompleter = nullptr;
    complete(supported);
  }
}

void RemoteDesktopVM::onNotifyBlackScreen(int state) {
  if (isDisposed) return;
  const bool enabled = state == 1;
  _debugLog(u"onNotifyBlackScreen"_s);
  _debugLog(u"initPluginConfig queryPrivacyScreen enable = "_s + rd_vm_text::boolText(enabled));
  // An off answer leaves the stored setting as it was and only tells the listeners.
  if (!enabled) {
    _notifyListeners();
    return;
  }
  // A KVM never keeps this setting: an on answer from one stores false.
  propertyData.enablePrivacyScreen = !isKvm();
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

// Rotation.

void RemoteDesktopVM::onNotifyRotation(int rotation) {
  QCoro::Task<> running = [](std::shared_ptr<RemoteDesktopVM> self, int value) -> QCoro::Task<> {
    co_await self->_onNotifyRotation(value);
  }(shared_from_this(), rotation);
}

// Every remote's rotation is passed to the connector, but only an iOS remote goes on to the saved
// rotation, the picture's size and the window.
QCoro::Task<> RemoteDesktopVM::_onNotifyRotation(int rotation) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  if (const auto connector = _interface()) connector->_controlDesktopRotateClientscreen();
  if (!isRemoteIos()) co_return;
  VnLogger::info(u"[remote_desktop_vm] [onNotifyRotation] received rotation: "_s + QString::number(rotation));
  // A value outside 0 to 3 keeps the rotation saved before; the steps below still run with it.
  if (const std::optional<BoxRotation> saved = callbacksRotationOf(rotation)) propertyData.currentRotation = *saved;
  if (allowResizeWhenMultipleTab()) {
    const int width = static_cast<int>(imgWidth());
    const int height = static_cast<int>(imgHeight());
    // The turns 1 and 3 lay the picture on its side, so its width and height change places: 1170
    // by 2532 is stored as 2532 by 1170, while 0 and 2 store 1170 by 2532.
    const bool quarter = rotation == 1 || rotation == 3;
    remoteImageWidth = quarter ? height : width;
    remoteImageHeight = quarter ? width : height;
    co_await rotationLock();
  }
  // rotationLock may have waited, so the view is checked again before the menus and the surface
  // are touched.
  if (isDisposed) co_return;
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  co_await refreshSurfaceViewSize();
}

// Screens and resolution.

void RemoteDesktopVM::onEnumScreenEvent(int count) {
  QCoro::Task<> running = [](std::shared_ptr<RemoteDesktopVM> self, int value) -> QCoro::Task<> {
    co_await self->_onEnumScreenEvent(value);
  }(shared_from_this(), count);
}

// Brings the stored screen count, the chosen screen and the mouse flow between screens in line
// with the count the core reports.
QCoro::Task<> RemoteDesktopVM::_onEnumScreenEvent(int count) {
  if (isDisposed) co_return;
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  // Asked for ahead of the comparison: the display settings can differ even when the number of
  // screens does not.
  if (const auto connector = _interface()) connector->requestDisplaySetting(channelId);
  _debugLog(u"onEnumScreenEvent:"_s + QString::number(count));
  if (count == propertyData.screenCount) co_return;
  const int read = co_await services.initScreenCount(*this);
  if (isDisposed) co_return;
  // A failed read, 0 or less, keeps the old count, so the next event with the new count is not
  // taken for a repeat and reads again.
  if (read > 0) propertyData.screenCount = read;
  // The chosen screen no longer exists, so the last one takes its place: index 2 with a count of 2
  // becomes 1. A count of 0 gives index 0, never -1.
  if (propertyData.screenIndex >= count) {
    const int index = count < 1 ? 0 : count - 1;
    VnLogger::info(u"onEnumScreenEvent auto switch screen "_s + QString::number(index));
    QCoro::Task<QVariant> menuStep9 = services.menuAction(*this, u"switchScreen"_s, QVariantList{index, false});
    co_await std::move(menuStep9);
  }
  // Sent only while the flow is supported but not yet on, with the user's stored choice as its
  // value.
  if (!isScreenFlowRemotedMouseOn && isSupportScreenFlowRemotedMouse) {
    QCoro::Task<QVariant> menuStep10 = services.menuAction(*this, u"screenFlowRemotedMouse"_s,
                                 QVariantList{propertyData.screenFlowRemotedMouseEnable});
    co_await std::move(menuStep10);
  }
  services.buildRdMenuList(*this);
}

void RemoteDesktopVM::onNotifyClientScreenSwitchForMouse(int index) {
  _debugLog(u"onNotifyClientScreenSwitchForMouse index: "_s + QString::number(index));
  // The remote's report moves the selected screen only while the mouse flow is wanted, supported
  // and running; otherwise the user's own choice stands.
  if (!propertyData.screenFlowRemotedMouseEnable || !isSupportScreenFlowRemotedMouse || !isScreenFlowRemotedMouseOn) {
    return;
  }
  const bool changed = propertyData.screenIndex != index;
  propertyData.screenIndex = index;
  // The menus show the selected screen, so a report of the same index costs no rebuild.
  if (changed) RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

void RemoteDesktopVM::onResolutionReceived() {
  _debugLog(u"onResolutionReceived"_s);
  QCoro::Task<> running = [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
    co_await self->_updateResolution();
  }(shared_from_this());
}

QCoro::Task<> RemoteDesktopVM::_updateResolution() {
  if (isDisposed) co_return;
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  // A copy, since initDisplaySettingList below may replace the current setting; with a reference
  // the comparison further down would find no difference.
  const RDisplaySettingItem kept = propertyData.currentDisplaySetting;
  // Started here but awaited only after the list has been read, so the split screens and this view
  // are refreshed side by side.
  QCoro::Task<QVariant> splitScreens = services.menuAction(*this, u"updateAllSplitScreenResolution"_s, {});
  const bool filled = co_await services.initDisplaySettingList(*this);
  co_await std::move(splitScreens);
  if (isDisposed) co_return;
  // The performance mode is left alone while the remote's display follows this window, while
  // seamless runs, or before the first setup is done, as the size is then not a change to react
  // to.
  if (filled && !propertyData.displaySettingList.isEmpty() && !propertyData.currentDisplayWithControl &&
      !isSeamlessRunning && propertyData.isInitialized) {
    const RDisplaySettingItem& now = propertyData.currentDisplaySetting;
    // One differing part is enough: 1920x1080 that only switches hiDPI sends the mode again.
    if (now.width != kept.width || now.height != kept.height || now.hiDPI != kept.hiDPI) {
      const PerformanceMode mode = propertyData.currentPerformanceMode.value_or(PerformanceMode::balance);
      QCoro::Task<QVariant> menuStep11 = services.menuAction(*this, u"switchPerformanceMode"_s,
                                   QVariantList{static_cast<int>(mode), true, false, true});
      co_await std::move(menuStep11);
    }
  }
  services.buildRdMenuList(*this);
}

// Extended and followed display.

void RemoteDesktopVM::onExtendDisplayStatus() {
  if (isDisposed) return;
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  VnLogger::info(u"onExtendDisplayStatus "_s + QString::number(propertyData.lastRemoteVirtualScreenCount));
  const auto connector = _interface();
  // No connector and no status end the same way: unsupported, count 0, and just a menu rebuild.
  const std::optional<QVariantMap> status = connector ? connector->controlDesktopGetExtendDisplayStatus() : std::nullopt;
  const bool support = status && status->value(u"support"_s).toBool();
  const bool canChange = status && status->value(u"can_change"_s).toBool();
  const int currentCount = status ? status->value(u"current_count"_s).toInt() : 0;
  if (support && canChange) {
    const qint64 now = vn::toolkit::monotonicMs();
    // The tick says when this client last sent the command. It comes from the monotonic clock, so
    // setting the system time cannot stretch or cut the window: a command at 10000 is answered up
    // to 15999, and at 16000 no longer.
    if (extendDisplayCtrlTick && now - *extendDisplayCtrlTick < kExtendDisplayAnswerMs) {
      // One command takes one answer; a second status within the window is not treated as its
      // answer.
      extendDisplayCtrlTick.reset();
      // The remote may grant another count than was asked, and the count it really has is what is
      // kept for the next session.
      if (currentCount != propertyData.lastRemoteVirtualScreenCount) {
        VnLogger::warning(u"onExtendDisplayStatus, change count from "_s +
                          QString::number(propertyData.lastRemoteVirtualScreenCount) + u" to "_s +
                          QString::number(currentCount));
        propertyData.lastRemoteVirtualScreenCount = currentCount;
      }
      // An added display comes last, so with 3 screens the view goes to index 2. This needs a
      // request by this client and is skipped while the screen is split.
      if (propertyData.screenCount > 1 && extendDisplayRequested && !propertyData.splitScreenEnable) {
        QCoro::Task<QVariant> switching = services.menuAction(
            *this, u"switchScreen"_s, QVariantList{propertyData.screenCount - 1, false});
      }
    } else if (!extendDisplayStatusSeen) {
      // Reached by the first usable status that answers no command: the count from last time is
      // put back. It is held to 0 to 3, so a stored 5 asks for 3.
      const int restore = std::clamp(propertyData.lastRemoteVirtualScreenCount, 0, 3);
      if (restore != currentCount) {
        VnLogger::info(u"onExtendDisplayStatus restore last count "_s + QString::number(restore));
        // Set before the command goes out, so the remote's reply to this restore is recognised as
        // an answer. The connector cannot be null here, as support came from its status.
        extendDisplayCtrlTick = now;
        connector->controlDesktopSetExtendDisplay(restore);
      }
    }
    extendDisplayStatusSeen = true;
  }
  services.buildRdMenuList(*this);
}

void RemoteDesktopVM::onExtFollowDisplayStatus() {
  // Once following is off, a read still waiting would have nothing to decide, so its timer is
  // dropped.
  if (!isFollowDisplayOn) {
    extFollowDisplayTimer.reset();
    return;
  }
  // A running timer is not restarted: events at 0, 500 and 1900 ms lead to one read at 2000 ms,
  // counted from the first event and not the last.
  if (extFollowDisplayTimer && extFollowDisplayTimer->isActive()) return;
  _debugLog(u"onExtFollowDisplayStatus triggered, start 2s buffer timer"_s);
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  extFollowDisplayTimer = vn::toolkit::singleShot(kFollowDisplayBufferMs, [weak] {
    const auto self = weak.lock();
    if (!self) return;
    QCoro::Task<> reading = [](std::shared_ptr<RemoteDesktopVM> vm) -> QCoro::Task<> {
      co_await vm->_onExtFollowDisplayTimer();
    }(self);
  });
}

QCoro::Task<> RemoteDesktopVM::_onExtFollowDisplayTimer() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  // The timer's own callback is running: the field is cleared, not cancelled.
  std::unique_ptr<vn::toolkit::Timer> fired = std::move(extFollowDisplayTimer);
  // Two seconds have passed since the event, so both conditions are tested afresh.
  if (isDisposed || !isFollowDisplayOn) co_return;
  const auto connector = _interface();
  const std::optional<QVariantMap> status = connector ? connector->controlDesktopGetFollowDisplayStatus() : std::nullopt;
  // Built for the log line only; without a status it prints an empty object.
  const QJsonObject json = status ? QJsonObject::fromVariantMap(*status) : QJsonObject();
  _debugLog(u"onExtFollowDisplayStatus rsp="_s + QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
  // Following goes on unless the remote says the display can be changed; a missing status also
  // leaves it on.
  if (!(status && status->value(u"can_change"_s).toBool())) co_return;
  // Cleared before the wait below, so a status event that comes in during it finds following off
  // and starts no new timer.
  isFollowDisplayOn = false;
  followDisplayTimer.reset();
  QCoro::Task<QVariant> menuStep12 = RemoteDesktopVMServices::instance().menuAction(*this, u"updateFollowDisplayOnStatus"_s, {});
  co_await std::move(menuStep12);
}

// The remote's session, update and end.

void RemoteDesktopVM::onSwitchHostEvent(int /*value*/, int result) {
  _debugLog(u"onSwitchHostEvent"_s);
  _clearRemoteMouseMovingTip();
  // Only a running seamless session with a real id is ended by the switch; an ordinary desktop
  // view just loses its mouse tip.
  if (!(seamlessSessionId > 0 && isSeamlessRunning)) return;
  // The reason is shown before the quit is started, as the quit takes the session down.
  seamlessError(l10n().seamlessAccountUsingRdpAnotherDevCurrentTerminated());
  QCoro::Task<QVariant> quitting = RemoteDesktopVMServices::instance().menuAction(*this, u"menuActionQuit"_s, {});
  VnLogger::info(u"[remote_desktop_vm][onSwitchHostEvent] switch host quit doruv ezovudi:"_s +
                 QString::number(seamlessSessionId) + u",res="_s + QString::number(result));
}

void RemoteDesktopVM::onReceivedUpdateRes(int requestType, int flag) {
  _debugLog(u"updateRemote onReceivedUpdateRes req_type: "_s + QString::number(requestType) +
            u", new_version_flag: "_s + QString::number(flag));
  // An update is merely on offer: it is noted for the menus, and the session goes on.
  if (flag == 1) {
    propertyData.hasRemoteUpdate = true;
    RemoteDesktopVMServices::instance().buildRdMenuList(*this);
    return;
  }
  // Only 2 and 3 mean that the update is under way; any other flag changes nothing.
  if (flag != 2 && flag != 3) return;
  isRemoteUpdating = true;
  // The provider can be missing, so this view's own isRemoteUpdating is set first and holds in
  // either case.
  RemoteUpdateProvider* provider = ProviderScope::maybeRead<RemoteUpdateProvider>();
  if (provider == nullptr) {
    VnLogger::info(u"changeRemoteUpdating error isUpdating "_s + rd_vm_text::boolText(true));
  } else {
    provider->setIsRemoteUpdating(true);
  }
  // The two flags differ in what follows the update: 2 asks the provider to reconnect, 3 tells the
  // connector not to.
  if (flag == 2) {
    if (provider == nullptr) {
      VnLogger::info(u"changeRemoteUpdating error reconnect "_s + rd_vm_text::boolText(true));
    } else {
      provider->setReconnect(true);
    }
    return;
  }
  if (const auto connector = _interface()) connector->setShouldReconnect(false);
}

void RemoteDesktopVM::onPluginDisconnect() {
  _debugLog(u"onPluginDisconnect"_s);
  _closeChatWindow();
  // Full screen is left only for the tab in view; when a hidden tab loses its connection, the
  // user's window stays as it is.
  if (isFullScreen() && tabVisibilityNotifier() && tabVisibilityNotifier()->isVisible()) {
    QCoro::Task<QVariant> leaving =
        RemoteDesktopVMServices::instance().menuAction(*this, u"handleSetFullScreen"_s, QVariantList{false});
  }
  RemoteDesktopVMServices::instance().closeRemoteOtherSubWindow(remoteId);
}

// Closes the same chat and sub windows as onPluginDisconnect, but leaves full screen alone.
void RemoteDesktopVM::onPluginStopFinish() {
  _debugLog(u"onPluginStopFinish"_s);
  _closeChatWindow();
  RemoteDesktopVMServices::instance().closeRemoteOtherSubWindow(remoteId);
}
