/*
 * Watches for the box from the main window with two timers. The first waits for the window manager
 * and asks for the stored switch; if it is on, the second polls for the device and passes each
 * result to handleConnected() or handleDisconnected(). Device info arrives separately through
 * onDevInfoChanged(), whose video quality the "in" record waits for. The work runs in coroutines
 * on the UI thread, so the object can be destroyed while one is suspended; they hold a weak
 * pointer to _alive and test it before touching members again.
 */
#include "w8_device_detection.h"

#include <QtCore/QStringList>

#include <exception>
#include <utility>

#include "vn_logger.h"
#include "w8_dev_info.h"
#include "w8_upload_operation_data.h"
#include "w8_widget_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kConfigCheckMs = 500;
constexpr int kDetectionMs = 3000;
const QString kDevInfoChanged = u"w8MsgDevInfoChanged"_s;

// Runs a task nobody waits for; what it throws is logged, not lost.
void detach(QCoro::Task<> task, QString where) {
  // The lambda captures nothing and takes its data as parameters, because parameters are moved
  // into the coroutine frame, while captures would die with this temporary lambda at the first
  // suspension.
  [](QCoro::Task<> run, QString place) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& error) {
      VnLogger::error(u"[w8_check_exist_model] ["_s + place + u"] failed"_s, error);
    }
  }(std::move(task), std::move(where));
}

void detachFlag(QCoro::Task<bool> task, QString where) {
  detach([](QCoro::Task<bool> run) -> QCoro::Task<> { co_await std::move(run); }(std::move(task)), std::move(where));
}

// Only undefined, null and false count as no answer; 0 or an empty string counts as one.
bool answered(const QCborValue& answer) { return !answer.isUndefined() && !answer.isNull() && !answer.isFalse(); }

QString answerText(const QCborValue& answer) {
  if (answer.isUndefined() || answer.isNull()) return u"null"_s;
  if (answer.isBool()) return answer.toBool() ? u"true"_s : u"false"_s;
  if (answer.isString()) return answer.toString();
  if (answer.isInteger()) return QString::number(answer.toInteger());
  return QString::fromUtf8(answer.toDiagnosticNotation().toUtf8());
}

QString cborText(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  // Maps, arrays, null and a missing key all become an empty string.
  return QString();
}

}  // namespace

W8DeviceDetection::W8DeviceDetection(std::shared_ptr<W8DetectionServices> services,
                                     std::shared_ptr<W8UploadOperationData> upload)
    : _services(std::move(services)), _upload(std::move(upload)) {
  _configCheckTimer.setInterval(kConfigCheckMs);
  _detectionTimer.setInterval(kDetectionMs);
  // The lambdas use this unguarded, which holds because the timers are members and cannot fire
  // after the object is gone.
  QObject::connect(&_configCheckTimer, &QTimer::timeout, [this] { detach(configCheckTick(), u"configCheck"_s); });
  QObject::connect(&_detectionTimer, &QTimer::timeout, [this] { detach(checkW8Status(), u"_checkW8Status"_s); });
}

W8DeviceDetection::~W8DeviceDetection() { *_alive = false; }

void W8DeviceDetection::startW8Detection() {
  _services->addMainHandler(kDevInfoChanged, [this, alive = std::weak_ptr<bool>(_alive)](QCborMap payload) {
    // The handler may still be called after this object is destroyed; it then answers true without
    // touching it. The weak pointer expires only if _alive has no other owner, so never store a
    // shared copy of it.
    if (alive.expired()) return []() -> QCoro::Task<QCborValue> { co_return QCborValue(true); }();
    return onDevInfoChanged(std::move(payload));
  });
  if (_upload) detachFlag(_upload->handleAllW8UnUploadDataFromDB(), u"handleAllW8UnUploadDataFromDB"_s);
  _configCheckTimer.start();
}

void W8DeviceDetection::stopW8Detection() {
  // Both tasks run detached and may finish after this method has returned.
  detach(_services->setLedStatus(0), u"stopW8Detection"_s);
  detach(hideAllWindows(), u"stopW8Detection"_s);
  _detectionTimer.stop();
  _services->removeMainHandler(kDevInfoChanged);
}

QCoro::Task<> W8DeviceDetection::configCheckTick() {
  const bool ready = _services->windowManagerReady();
  // Twenty ticks may find the manager not ready, counting 20 down to 0; the next one stops the
  // timer whatever it finds. At 500 ms a tick, the wait ends after about 10.5 s.
  if (_configCheckTicksLeft > 0 && !ready) {
    --_configCheckTicksLeft;
    co_return;
  }
  // Stopped before the await below, so no further tick can ask for the switch while the answer is
  // pending.
  _configCheckTimer.stop();
  if (!ready) co_return;
  std::weak_ptr<bool> alive = _alive;
  auto ask = _services->checkW8Exist();
  const bool on = co_await std::move(ask);
  if (alive.expired()) co_return;
  if (on) startLoopDetectionW8();
}

void W8DeviceDetection::startLoopDetectionW8() {
  VnLogger::info(u"[w8_check_exist_model] [startLoopDetectionW8] starting W0.8 device loop detection - interval: 3s"_s);
  // The first status check comes one interval later, not at once.
  _detectionTimer.start();
}

QCoro::Task<> W8DeviceDetection::checkW8Status() {
  if (_tickRunning) {
    VnLogger::debug(u"[w8_check_exist_model] [_checkW8Status] previous check still running, tick skipped"_s);
    co_return;
  }
  _tickRunning = true;
  std::weak_ptr<bool> alive = _alive;
  try {
    auto ask = _services->isVidPidExist();
    const bool present = co_await std::move(ask);
    if (alive.expired()) co_return;
    if (present != _lastConnected) {
      VnLogger::info(u"[w8_check_exist_model] [_checkW8Status] W0.8 device connection status changed to: "_s +
                     (present ? u"connected"_s : u"disconnected"_s));
      // Set on each change to present, including the first check when the box is already plugged
      // in. It stays set until the attach window has answered the init message.
      if (present) _pendingAttachInit = true;
    }
    if (present) {
      auto connected = handleConnected();
      co_await std::move(connected);
    } else {
      auto disconnected = handleDisconnected();
      co_await std::move(disconnected);
    }
    if (alive.expired()) co_return;
    // Updated only after the handler, because handleDisconnected() reads it as the previous state.
    // On removal it is still true, so the clean-up runs; the next tick finds it false and returns
    // early. If the clean-up throws, it stays true and the next tick tries again.
    _lastConnected = present;
  } catch (...) {
    // The flag must be cleared on this path too, or every later tick would be skipped. The
    // exception goes on to detach(), which logs it.
    if (!alive.expired()) _tickRunning = false;
    throw;
  }
  _tickRunning = false;
}

QCoro::Task<> W8DeviceDetection::handleConnected() {
  std::weak_ptr<bool> alive = _alive;
  try {
    if (!_circleFloatCreated) {
      auto create = _services->createCircleFloatWindow();
      // The window is created once and kept across unplugging, as nothing resets this flag.
      // Creating it uses up the tick; the steps below start with the next one.
      _circleFloatCreated = true;
      co_await std::move(create);
      co_return;
    }
    // The quality is empty until the first device info message, so the record may be written some
    // ticks after plugging in. _inReported limits it to one per connection.
    if (!_videoQuality.isEmpty() && !_inReported) {
      _inReported = true;
      startRecord(u"in"_s);
    }
    auto circle = idNumber(QString::fromUtf16(W8WidgetMgr::kCircleFloatKey), &_circleWinId, &_circleId);
    const int circleId = co_await std::move(circle);
    if (alive.expired() || circleId < 1) co_return;
    auto visibleAsk = _services->isVisible(circleId);
    const bool visible = co_await std::move(visibleAsk);
    bool controlFullScreen = false;
    if (!visible) {
      auto control = idNumber(QString::fromUtf16(W8WidgetMgr::kControlKey), &_controlWinId, &_controlId);
      const int controlId = co_await std::move(control);
      if (controlId != 0 && controlId != -1) {
        auto fullScreenAsk = _services->isFullScreen(controlId);
        controlFullScreen = co_await std::move(fullScreenAsk);
      }
    }
    if (alive.expired()) co_return;
    // Goes on when the circle window is hidden and the control window is not full screen, or when
    // the attach window still needs its init. A circle window hidden behind a full-screen control
    // window is thus left alone once the init is done.
    if (!((!visible && !controlFullScreen) || _pendingAttachInit)) co_return;
    auto onTop = _services->setAlwaysOnTop(circleId, true);
    co_await std::move(onTop);
    auto attach = idText(QString::fromUtf16(W8WidgetMgr::kAttachKey), &_attachId);
    const QString attachId = co_await std::move(attach);
    if (alive.expired()) co_return;
    // _pendingAttachInit stays true here, so the next tick looks the id up again.
    if (attachId == u"0"_s || attachId == u"-1"_s) {
      VnLogger::debug(u"[w8_check_exist_model] [_sendInitMessageToAttachWindow] invalid Attach View ID: "_s + attachId +
                      u", cannot send init message"_s);
      co_return;
    }
    auto init = _services->sendToSub(u"initW8Device"_s, attachId, {});
    const QCborValue answer = co_await std::move(init);
    if (alive.expired()) co_return;
    VnLogger::debug(u"[w8_check_exist_model] [_sendInitMessageToAttachWindow] sending init message to attach view with ID: "_s +
                    attachId + u", return value: "_s + answerText(answer));
    // Without a real answer the flag stays set and the message is sent again on the next tick.
    if (answered(answer)) _pendingAttachInit = false;
  } catch (const std::exception& error) {
    VnLogger::error(u"[w8_check_exist_model] [_handleW8Connected] error occurred: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> W8DeviceDetection::handleDisconnected() {
  if (!_lastConnected) co_return;
  std::weak_ptr<bool> alive = _alive;
  auto hideAll = hideAllWindows();
  co_await std::move(hideAll);
  auto close = _services->release();
  // The capture is closed only after the windows are hidden, and awaiting it keeps _tickRunning
  // set, so no other check starts meanwhile.
  co_await std::move(close);
  if (alive.expired()) co_return;
  startRecord(u"out"_s);
  _inReported = false;
  auto attach = idNumber(QString::fromUtf16(W8WidgetMgr::kAttachKey), &_attachWinId, &_attachId);
  const int attachId = co_await std::move(attach);
  if (alive.expired() || attachId == 0 || attachId == -1) co_return;
  // The services pointer is passed by value, so the message can finish even if this object is
  // destroyed first.
  detach([](std::shared_ptr<W8DetectionServices> services, QString id) -> QCoro::Task<> {
    auto cancel = services->sendToSub(u"w8MsgCancelGetDevInfoTimer"_s, id, {});
    co_await std::move(cancel);
  }(_services, QString::number(attachId)), u"_handleW8Disconnected"_s);
}

QCoro::Task<> W8DeviceDetection::hideAllWindows() {
  std::weak_ptr<bool> alive = _alive;
  auto circle = idNumber(QString::fromUtf16(W8WidgetMgr::kCircleFloatKey), &_circleWinId, &_circleId);
  const int circleId = co_await std::move(circle);
  if (alive.expired()) co_return;
  auto attach = idNumber(QString::fromUtf16(W8WidgetMgr::kAttachKey), &_attachWinId, &_attachId);
  const int attachId = co_await std::move(attach);
  if (alive.expired()) co_return;
  auto control = idNumber(QString::fromUtf16(W8WidgetMgr::kControlKey), &_controlWinId, &_controlId);
  const int controlId = co_await std::move(control);
  if (alive.expired()) co_return;
  // From here on the loop uses only this copy and the local ids, so it can finish hiding the
  // windows after the object is gone.
  std::shared_ptr<W8DetectionServices> services = _services;
  for (const int id : {circleId, attachId, controlId}) {
    if (id == 0 || id == -1) continue;
    auto visibleAsk = services->isVisible(id);
    const bool visible = co_await std::move(visibleAsk);
    if (!visible) continue;
    if (id == controlId) {
      detach([](std::shared_ptr<W8DetectionServices> s, QString target) -> QCoro::Task<> {
        auto force = s->sendToSub(u"forceShowLocalMouse"_s, target, {});
        co_await std::move(force);
      }(services, QString::number(id)), u"hideAllWindows"_s);
    }
    if (id == circleId) {
      auto onTop = services->setAlwaysOnTop(id, false);
      co_await std::move(onTop);
      auto taskbar = services->setSkipTaskbar(id, true);
      co_await std::move(taskbar);
    }
    // Hiding comes last because, as the interface says, setAlwaysOnTop() can also show a window.
    auto hideWindow = services->hide(id);
    co_await std::move(hideWindow);
  }
}

QCoro::Task<QString> W8DeviceDetection::idText(const QString& keyCode, QString* cached) {
  if (W8WidgetMgr::isValidId(*cached)) {
    const QString id = *cached;
    co_return id;
  }
  std::weak_ptr<bool> alive = _alive;
  // keyCode refers to a temporary of the caller that is gone once this coroutine suspends, so it
  // must not be read after the first co_await. A QCoro task starts running at the call, which
  // makes this use valid.
  auto lookUp = _services->windowId(keyCode);
  const QString id = co_await std::move(lookUp);
  if (!alive.expired()) *cached = id;
  co_return id;
}

QCoro::Task<int> W8DeviceDetection::idNumber(const QString& keyCode, int* cached, QString* cachedText) {
  // 0 and -1 mean not found and are never taken from the cache, so a window created later is still
  // picked up.
  if (*cached != 0 && *cached != -1) {
    const int id = *cached;
    co_return id;
  }
  std::weak_ptr<bool> alive = _alive;
  auto text = idText(keyCode, cachedText);
  const QString id = co_await std::move(text);
  bool parsed = false;
  const int number = id.toInt(&parsed);
  // "12" gives 12; an empty or non-numeric text gives 0, which callers treat as no window.
  const int result = parsed ? number : 0;
  if (!alive.expired()) *cached = result;
  co_return result;
}

void W8DeviceDetection::startRecord(const QString& event) {
  if (!_upload) return;
  detachFlag(_upload->writeW8DataToDBAndUpload(event, _videoQuality), u"writeW8DataToDBAndUpload"_s);
}

QCoro::Task<QCborValue> W8DeviceDetection::onDevInfoChanged(QCborMap payload) {
  // The order must match the fields in W8DevInfo::updateFromList(). All four entries are always
  // present, so a key missing from the payload clears its field. "hdmin_status" is spelled the
  // same way by the sender, and both must change together.
  const QStringList list{cborText(payload.value(u"name"_s)), cborText(payload.value(u"sn"_s)),
                         cborText(payload.value(u"hdmin_status"_s)), cborText(payload.value(u"version"_s))};
  _videoQuality = cborText(payload.value(u"video_quality"_s));
  W8DevInfo::share().updateFromList(list);
  co_return QCborValue(true);
}
