// Seamless remote-app mode on the session side: the checks of both ends, switching the remote
// into the mode and out of it, further apps, the taskbar request and the end check of a remote
// without seamless windows.
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multiple_tab_menu_controller.h"
#include "rd_setting_enums.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The main window's engine.
const QString kMainWindowId = u"0"_s;

// A status flag; absent or not a boolean counts as false.
bool isTrue(const std::optional<QVariantMap>& status, const QString& key) {
  if (!status) return false;
  const QVariant value = status->value(key);
  return value.typeId() == QMetaType::Bool && value.toBool();
}

// A status number that is 0 (a text "0" is not one).
bool isZeroNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      return value.toDouble() == 0;
    default:
      return false;
  }
}

qint64 metricNumber(const QVariant& value) {
  bool ok = false;
  const double number = value.toString().toDouble(&ok);
  return ok ? qint64(number) : 0;
}

}  // namespace

QCoro::Task<> RemoteDesktopVM::startSeamless() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const QString path = seamlessParam.value_or(QString());
  if (path.isEmpty()) {
    VnLogger::info(u"[remote_desktop_vm_menu]startSeamless path is empty"_s);
    co_return;
  }
  const auto connector = _interface();
  std::optional<QString> failure;
  const std::optional<QVariantMap> follow = connector ? connector->controlDesktopGetFollowDisplayStatus() : std::nullopt;
  if (!follow) {
    failure = l10n().seamlessFailRepeatLater();
  } else {
    isSupportFollowDisplay = isTrue(follow, u"can_change"_s);
    if (!isSupportFollowDisplay) failure = l10n().seamlessRemoteDesktopExistLaunched();
  }
  if (!failure) {
    seamlessSavedResolution = propertyData.currentFitMode;
    const std::optional<QVariantMap> status = connector->controlDesktopGetSeamlessStatus();
    if (!isTrue(status, u"support"_s)) {
      failure = l10n().seamlessStartError();
    } else if (!isTrue(status, u"can_change"_s)) {
      failure = l10n().seamlessRemoteDesktopExistLaunched();
    } else if (!isTrue(status, u"local_support"_s)) {
      failure = l10n().seamlessStartError();
    }
  }
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  if (failure) {
    seamlessError(*failure);
    QCoro::Task<QVariant> quitting = services.menuAction(*this, u"menuActionQuit"_s, {});
    co_await std::move(quitting);
    co_return;
  }
  ++seamlessSessionId;
  const int mode = desktopModeNumber(propertyData.currentDesktopMode);
  if (mode == 2 || mode == 4) {
    QCoro::Task<bool> switching = switchDesktopMode(DesktopMode::game, channelId, false, false, true);
    co_await std::move(switching);
  }
  connector->controlDesktopStartClientSeamless(QString());
  SendSeamlessResToMain();
  isSeamlessRunning = true;
  isSeamlessMode = true;
  if (!isFullScreen()) {
    QCoro::Task<> full = setFullScreen(true);
    co_await std::move(full);
  }
  QCoro::Task<> fitting = switchFitMode(DesktopResolutionType::auto_);
  co_await std::move(fitting);
  if (isDisposed) co_return;
  QWidget* window = context ? context->window() : nullptr;
  QCoro::Task<std::optional<QVariantMap>> measuring =
      services.fullScreenMetrics(vn::toolkit::MonitorPlacement::window, window);
  const std::optional<QVariantMap> metrics = co_await std::move(measuring);
  const qint64 width = metrics ? metricNumber(metrics->value(u"deviceWidth"_s)) : 0;
  const qint64 height = metrics ? metricNumber(metrics->value(u"deviceHeight"_s)) : 0;
  const qint64 scale = qint64((context ? context->devicePixelRatioF() : 1.0) * 100);
  const auto current = _interface();
  if (!current || isDisposed) co_return;
  current->controlDesktopSetFollowdisplayExt(2, width, height, static_cast<qint64>(propertyData.currentRotation),
                                             fpsNumber(propertyData.currentFps), scale);
  // Width first, into the connector's height slot: the core takes the two in that order here.
  current->setLimitSize(width, height, 0, false);
  current->controlDesktopSetSeamless(true);
  current->controlDesktopStartClientSeamless(path);
  seamlessAppStates.insert(path, true);
}

void RemoteDesktopVM::SendSeamlessResToMain() {
  const auto owner = host();
  const QString id = owner ? owner->remoteId() : remoteId;
  QCoro::Task<QVariant> sending = RemoteDesktopVMServices::instance().sendMessageToWindow(
      u"remoteStartSeamlessCount"_s, kMainWindowId, QVariantMap{{u"remoteid"_s, id}});
}

void RemoteDesktopVM::seamlessError(const QString& message) {
  seamlessParam = QString();
  isSeamlessMode = false;
  isSeamlessRunning = false;
  seamlessSavedResolution.reset();
  seamlessAppStates.clear();
  QCoro::Task<QVariant> sending = RemoteDesktopVMServices::instance().sendMessageToWindow(
      u"remoteStartSeamlessCount"_s, kMainWindowId, QVariantMap{{u"exist"_s, message}});
}

bool RemoteDesktopVM::_runStartSeamlessMode(const QVariantMap& map) {
  const QVariantMap inner = map.contains(u"innerMap"_s) ? map.value(u"innerMap"_s).toMap() : map;
  if (!inner.contains(u"seamless_path"_s)) return false;
  const QString path = inner.value(u"seamless_path"_s).toString();
  if (!seamlessParam.value_or(QString()).isEmpty()) {
    // The mode is on already: one more app, no new checks.
    if (const auto connector = _interface()) connector->controlDesktopStartClientSeamless(path);
    return true;
  }
  seamlessParam = path;
  QCoro::Task<> starting = startSeamless();
  return true;
}

bool RemoteDesktopVM::_runTaskBarQuitSeamlessMode(const QVariantMap& /*map*/) {
  _closeSeamlessDesktop();
  return true;
}

void RemoteDesktopVM::_closeSeamlessDesktop() {
  if (!seamlessAppStates.isEmpty()) {
    isSeamlessClosing = true;
    quitSeamlessMode();
  }
  QCoro::Task<QVariant> quitting = RemoteDesktopVMServices::instance().menuAction(*this, u"menuActionQuit"_s, {});
}

void RemoteDesktopVM::onStartClientSeamless(int, int) {
  // Only a session window asks for the taskbar entries.
  if (!RemoteDesktopVMServices::instance().subWindowId()) return;
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  seamlessTaskBarTimer = vn::toolkit::singleShot(kSeamlessTaskBarDelayMs, [weak] {
    const auto self = weak.lock();
    if (!self || self->isDisposed) return;
    if (!self->isSeamlessStarted && self->isSeamlessRunning) {
      self->_seamlessAddTaskBar();
      self->isSeamlessStarted = true;
    }
  });
}

void RemoteDesktopVM::_seamlessAddTaskBar() {
  QCoro::Task<QVariant> sending = RemoteDesktopVMServices::instance().sendMessageToWindow(
      u"addTaskBarSeamless"_s, kMainWindowId, QVariantMap{{u"add"_s, true}});
}

void RemoteDesktopVM::onExtSeamlessStatus() { _checkIsCloseSeamless(); }

void RemoteDesktopVM::_checkIsCloseSeamless() {
  const auto connector = _interface();
  const std::optional<QVariantMap> status = connector ? connector->controlDesktopGetSeamlessStatus() : std::nullopt;
  if (!status) return;
  if (!isZeroNumber(status->value(u"taskbar"_s))) {
    seamlessCloseTimer.reset();
    return;
  }
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  seamlessCloseTimer = vn::toolkit::singleShot(kSeamlessCloseCheckMs, [weak] {
    const auto self = weak.lock();
    if (!self || self->isDisposed) return;
    try {
      const auto current = self->_interface();
      const std::optional<QVariantMap> again = current ? current->controlDesktopGetSeamlessStatus() : std::nullopt;
      if (again && isZeroNumber(again->value(u"taskbar"_s)) && !self->seamlessAppStates.isEmpty()) {
        self->stopSeamless();
        QCoro::Task<QVariant> quitting =
            RemoteDesktopVMServices::instance().menuAction(*self, u"menuActionQuit"_s, {});
      }
    } catch (const std::exception& error) {
      VnLogger::error(u"Error in _checkIsCloseSeamless timer: "_s + QString::fromUtf8(error.what()) + u"\n"_s);
    }
  });
}

void RemoteDesktopVM::checkIsstartSeamlessBylockStatus(std::optional<int> lockState, std::optional<int> unlockResult) {
  VnLogger::info(u"[checkIsstartSeamlessBylockStatus] receive lockState: "_s +
                 (lockState ? QString::number(*lockState) : u"null"_s) + u", result: "_s +
                 (unlockResult ? QString::number(*unlockResult) : u"null"_s));
  const bool unlocked = lockState ? (*lockState != 1 && *lockState != 2) : unlockResult == 1;
  if (!unlocked) return;
  if (!seamlessParam.value_or(QString()).isEmpty() && !isSeamlessRunning) {
    QCoro::Task<> starting = startSeamless();
  }
}

void RemoteDesktopVM::stopSeamless() {
  if (!isSeamlessRunning) return;
  isSeamlessClosing = true;
  isSeamlessRunning = false;
  isSeamlessStarted = false;
  seamlessSessionId = 0;
  // The view model may be going (dispose): the message is sent, the remote is given back at once.
  QCoro::Task<QVariant> telling = RemoteDesktopVMServices::instance().sendMessageToWindow(
      u"addTaskBarSeamless"_s, kMainWindowId, QVariantMap{{u"add"_s, false}});
  quitSeamlessMode(true);
}

void RemoteDesktopVM::quitSeamlessMode(bool isClearMark) {
  if (!seamlessAppStates.isEmpty()) {
    if (seamlessSavedResolution && *seamlessSavedResolution != DesktopResolutionType::origin) {
      const DesktopResolutionType saved = *seamlessSavedResolution;
      seamlessSavedResolution.reset();
      QCoro::Task<> restoring = switchFitMode(saved);
    }
    if (const auto connector = _interface()) {
      connector->controlDesktopStartClientSeamless(QString::fromUtf16(seamlessRestoreKey));
      connector->controlDesktopSetFollowdisplay();
      connector->controlDesktopSetSeamless(false);
    }
    seamlessAppStates.clear();
  }
  if (isClearMark) _clearSeamlessMark();
}

void RemoteDesktopVM::_clearSeamlessMark() {
  seamlessClosed = true;
  isSeamlessClosing = true;
  isSeamlessMode = false;
  isSeamlessRunning = false;
  seamlessParam.reset();
  seamlessSavedResolution.reset();
}

void RemoteDesktopVM::_reconnSeamless() {
  if (const auto connector = _interface()) {
    connector->controlDesktopSetFollowdisplay();
    connector->controlDesktopSetSeamless(false);
  }
}
