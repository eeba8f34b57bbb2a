/*
 * Relays messages between the main window, the flash-transfer window and the session window of the
 * flash host, and shows or hides the flash window as files are dragged. The static send functions
 * pack their arguments into a CBOR map and post it to the main window, where the handlers
 * registered by addListenerFromFileTransferWindow act on it or pass it on. Most forwards first
 * check that the payload's remoteId is the current flash host, so reports about other sessions
 * stop here. Drag events go through a queue handled one at a time, and share three flags with the
 * launch report of a window: shown, requested and release pending. Handlers are coroutines, so
 * other events can run at each co_await and the host or window may have changed afterwards.
 */
#include "main_window_listener.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "app_window_create_file_flash_transfer.h"
#include "app_window_manager.h"
#include "file_flash_transfer_detector.h"
#include "file_flash_transfer_services.h"
#include "pexa_map.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kListenerTag = u"[main_window_listener] "_s;

// Flags travel as the text "true" or "false", a form readPayloadFlag accepts next to real
// booleans.
QString flashMessageFlag(bool value) { return value ? u"true"_s : u"false"_s; }

// A flag of a payload: "1" and "true" (or a true boolean) are true.
bool readPayloadFlag(const QCborMap& payload, const QString& key) {
  // A missing key yields an undefined value, whose text is empty, so it reads as false. The
  // integer 1 reads as false too, since toString() gives text only for a string value; only the
  // string "1" counts.
  const QCborValue value = payload.value(key);
  if (value.isBool()) return value.toBool();
  const QString text = value.toString();
  return text == u"1"_s || text == u"true"_s;
}

// Runs a task nobody awaits and logs a std::exception instead of losing it. The task and the log
// prefix are parameters of the inner coroutine, not captures, so they live in its frame until it
// ends; captures would die with the temporary lambda at the end of this statement.
void runListenerTaskDetached(QCoro::Task<> task, QString line) {
  [](QCoro::Task<> run, QString failure) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& error) {
      VnLogger::warning(failure + QString::fromUtf8(error.what()));
    }
  }(std::move(task), std::move(line));
}

// Drops the answer so that a window message fits runListenerTaskDetached, which takes a task
// without a result.
QCoro::Task<> ignoreWindowAnswer(QCoro::Task<QCborValue> task) { co_await std::move(task); }

// Common path of the send functions that need no answer. Nothing is caught here, so a failed send
// reaches whoever awaits the task.
QCoro::Task<> tellMainAboutFlash(QString method, QCborMap payload) {
  QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToMain(std::move(method), std::move(payload));
  co_await std::move(sending);
}

}  // namespace

// Reads a drag report leniently: an "event" of 1 is a drag with files, and anything else,
// including a missing or non-numeric one, counts as a release. A scale that is missing, zero or
// negative becomes 1.0, so {"event": 1, "scaleFactor": 0} gives dragWithFle at 1.0.
FileDragData FileDragData::fromEvent(const QVariant& event) {
  const QVariantMap map = event.toMap();
  FileDragData drag;
  bool isNumber = false;
  const int state = map.value(u"event"_s).toInt(&isNumber);
  drag.state = isNumber && state == 1 ? State::dragWithFle : State::release;
  const double scale = map.value(u"scaleFactor"_s).toDouble(&isNumber);
  drag.scaleFactor = isNumber && scale > 0 ? scale : 1.0;
  return drag;
}

// Creates the listener on first use and registers it and the detector with the services exactly
// once, under the guard of the local static. The registrations must not call back into instance()
// synchronously, because re-entering a static's initialisation is undefined behaviour.
std::shared_ptr<MainWindowListener> MainWindowListener::sharedInstance() {
  static const std::shared_ptr<MainWindowListener> listener = [] {
    auto created = std::make_shared<MainWindowListener>();
    FileFlashTransferServices& services = FileFlashTransferServices::instance();
    services.addHostListener(created);
    services.addServiceStateListener(FileFlashTransferDetector::sharedInstance());
    return created;
  }();
  return listener;
}

// The reference stays valid until static destruction, as the static shared pointer above keeps one
// owner.
MainWindowListener& MainWindowListener::instance() { return *sharedInstance(); }

// Lets the next addListenerFromFileTransferWindow register again; handlers already given to the
// services are not removed here. _draining is left alone: a drain loop still waiting on a drag
// finds the queue empty afterwards and clears the flag itself.
void MainWindowListener::resetForTest() {
  _listening = false;
  _shownForDrag = false;
  _windowRequested = false;
  _pendingRelease.reset();
  _dragQueue.clear();
}

// Registers the main window's side of the protocol. A repeated call does nothing, since _listening
// is set before the first registration.
void MainWindowListener::addListenerFromFileTransferWindow() {
  MainWindowListener& self = instance();
  if (self._listening) return;
  self._listening = true;
  FileFlashTransferServices& services = FileFlashTransferServices::instance();
  services.listenFileDrags([](const QVariant& event) { instance()._listenFileDragEvent(event); });
  // Turns a member function into a handler that looks up the instance when a message arrives. The
  // returned lambda is no coroutine itself: it only starts the member's task, so its captured
  // pointer is not needed after the first suspension.
  auto bind = [](QCoro::Task<QCborValue> (MainWindowListener::*handler)(QCborMap)) {
    return [handler](QCborMap payload) { return (instance().*handler)(std::move(payload)); };
  };
  services.addHandler(u"queryFileFlashTransferDetectorType"_s, bind(&MainWindowListener::_runMethodQueryDetectorType));
  services.addHandler(u"sendFileFlashTransfer"_s, bind(&MainWindowListener::_runMethodSendFileFlashTransfer));
  services.addHandler(u"setFileFlashTransferType"_s, bind(&MainWindowListener::_runMethodSetWindowType));
  services.addHandler(u"closeFileFlashTransferWindow"_s, bind(&MainWindowListener::_runMethodCloseWindow));
  services.addHandler(u"tryCloseRemoteFileWindow"_s, bind(&MainWindowListener::_runMethodTryCloseRemoteFileWindow));
  services.addHandler(u"openRemoteFileWindow"_s, bind(&MainWindowListener::_runMethodOpenRemoteFileWindow));
  services.addHandler(u"openDeviceList"_s, bind(&MainWindowListener::_runMethodOpenDeviceList));
  services.addHandler(u"cancelFileTransfer"_s, bind(&MainWindowListener::_runMethodCancelFileTransfer));
  services.addHandler(u"windowLaunchSuccess"_s, bind(&MainWindowListener::_runMethodWindowLaunchSuccess));
  services.addHandler(u"syncFileFlashTransferPath"_s, bind(&MainWindowListener::_runMethodSyncFileFlashTransferPath));
  services.addHandler(u"sendFileTransferConflict"_s, bind(&MainWindowListener::_runMethodFileTransferConflict));
  // These reports go to the flash window under the same name and with their whole payload,
  // provided they come from the flash host. The lambda captures method by value because the list
  // it refers to is gone after the loop.
  for (const QString& method : {u"remoteFileConnectSuccess"_s, u"fileReadyAddTransferList"_s,
                                u"syncFileTransferProgress"_s, u"fileTransferStateChange"_s,
                                u"fileAlreadyCanceled"_s, u"fileAlreadyDeleted"_s}) {
    services.addHandler(method, [method](QCborMap payload) {
      return instance()._forwardForFlashHost(method, std::move(payload));
    });
  }
  // The payload serves only to find the remoteId here; the flash window receives an empty map.
  services.addHandler(u"fileAlreadyPaused"_s, [](QCborMap payload) {
    return instance()._forwardForFlashHost(u"fileAlreadyPaused"_s, std::move(payload), false);
  });
}

// Sends to the flash window and gives back its answer. No window (id -1) and a failed send both
// yield an undefined value, so callers can't tell them apart from a window that answered nothing,
// but needn't catch send errors.
QCoro::Task<QCborValue> MainWindowListener::_toFlashWindow(QString method, QCborMap payload) {
  const qint64 id = AppWindowCreateFileFlashTransfer::instance().windowId();
  if (id == -1) co_return QCborValue();
  try {
    QCoro::Task<QCborValue> sending =
        FileFlashTransferServices::instance().sendToWindow(std::move(method), QString::number(id), std::move(payload));
    const QCborValue answer = co_await std::move(sending);
    co_return answer;
  } catch (const std::exception& error) {
    VnLogger::warning(kListenerTag + u"[_toFlashWindow] "_s + QString::fromUtf8(error.what()));
    co_return QCborValue();
  }
}

// Counterpart of _toFlashWindow for the session window of the flash host, with the same undefined
// value when there is no window or the send fails. The lookup of the window id stands outside the
// try, so an exception from it does reach the caller.
QCoro::Task<QCborValue> MainWindowListener::_toSessionWindow(QString method, QCborMap payload) {
  const std::optional<QString> id = co_await FileFlashTransferDetector::instance().getFileFlashTransferHostWindowId();
  if (!id || id->isEmpty()) co_return QCborValue();
  try {
    QCoro::Task<QCborValue> sending =
        FileFlashTransferServices::instance().sendToWindow(std::move(method), *id, std::move(payload));
    const QCborValue answer = co_await std::move(sending);
    co_return answer;
  } catch (const std::exception& error) {
    VnLogger::warning(kListenerTag + u"[_toSessionWindow] "_s + QString::fromUtf8(error.what()));
    co_return QCborValue();
  }
}

// Tells the flash window which host is current and how ready it is. A null host is sent as an
// explicit CBOR null, so the key "host" is present either way. The readiness check runs even if no
// window is open; only the message is skipped then.
QCoro::Task<> MainWindowListener::syncFileFlashTransferHost(std::shared_ptr<VNHost> host) {
  // The window id is taken before the detector type is computed.
  const qint64 id = AppWindowCreateFileFlashTransfer::instance().windowId();
  const FileFlashTransferDetectorType type =
      co_await FileFlashTransferDetector::instance().checkFileFlashTransferHostReady(false);
  if (id == -1) co_return;
  const QCborMap payload{{u"host"_s, host ? QCborValue(host->toJsonMap()) : QCborValue(QCborValue::Null)},
                         {u"detectorType"_s, FileFlashTransferDetectorTypes::detectorType(type)}};
  try {
    QCoro::Task<QCborValue> sending =
        FileFlashTransferServices::instance().sendToWindow(u"syncFileFlashTransferHost"_s, QString::number(id), payload);
    co_await std::move(sending);
  } catch (const std::exception& error) {
    VnLogger::warning(kListenerTag + u"[syncFileFlashTransferHost] "_s + QString::fromUtf8(error.what()));
  }
}

// The reference is read again after the co_await, so the caller must keep the string alive until
// the task ends; the callers here hold it in a local and await at once. An empty id never matches
// and saves the host lookup.
QCoro::Task<bool> MainWindowListener::isFileFlashHost(const QString& remoteId) {
  if (remoteId.isEmpty()) co_return false;
  const std::shared_ptr<VNHost> host = co_await FileFlashTransferDetector::instance().getFileFlashTransferHost();
  co_return host && host->remoteId() == remoteId;
}

// Answers with the number of a detector type, decided in a fixed order: no host, then host
// offline, then the detector's own check. The check, which may be asked to connect, is therefore
// not reached for an offline host.
QCoro::Task<int> MainWindowListener::queryFileFlashTransferDetectorType(bool needConnectRemoteFile) {
  FileFlashTransferDetector& detector = FileFlashTransferDetector::instance();
  const std::shared_ptr<VNHost> host = co_await detector.getFileFlashTransferHost();
  if (!host) {
    // An optional that holds an empty string, which is not the same as nullopt.
    std::optional<QString> noHost = QString();
    co_await FileFlashTransferServices::instance().setFlashRemoteId(std::move(noHost));
    co_return FileFlashTransferDetectorTypes::detectorType(FileFlashTransferDetectorType::noFlashHost);
  }
  if (!host->isOnline()) co_return FileFlashTransferDetectorTypes::detectorType(FileFlashTransferDetectorType::offline);
  const FileFlashTransferDetectorType type = co_await detector.checkFileFlashTransferHostReady(needConnectRemoteFile);
  co_return FileFlashTransferDetectorTypes::detectorType(type);
}

QCoro::Task<QCborValue> MainWindowListener::_runMethodQueryDetectorType(QCborMap payload) {
  const bool needConnect = readPayloadFlag(payload, u"needConnectRemoteFile"_s);
  const int type = co_await queryFileFlashTransferDetectorType(needConnect);
  // The number goes out as text, so type 3 is answered as "3".
  co_return QCborValue(QString::number(type));
}

// Checks the sender and the flash host, then hands the file list to the host's session window, or
// has that window opened if there is none. "succeed" is true only when the list was handed over;
// "detectorType" tells the caller why it wasn't, except for a refused sender, who gets no type.
QCoro::Task<QCborValue> MainWindowListener::_runMethodSendFileFlashTransfer(QCborMap payload) {
  using T = FileFlashTransferDetectorType;
  using FileFlashTransferDetectorTypes::detectorType;
  FileFlashTransferServices& services = FileFlashTransferServices::instance();
  // Only the flash-transfer window may have local files uploaded to the flash host.
  const qint64 sender = services.currentSender();
  const qint64 flashWindow = AppWindowCreateFileFlashTransfer::instance().windowId();
  // With flash window 7, a message from 7 passes and one from 9 is refused; while no flash window
  // exists (-1), each non-zero sender is refused. A sender of 0 skips the comparison.
  if (sender != 0 && (flashWindow == -1 || sender != flashWindow)) {
    VnLogger::warning(kListenerTag + u"[_runMethodSendFileFlashTransfer] refused for window "_s + QString::number(sender));
    co_return QCborMap{{u"succeed"_s, false}};
  }
  // Passing true lets the detector connect the remote file session as part of the check.
  const int number = co_await queryFileFlashTransferDetectorType(true);
  const T type = FileFlashTransferDetectorTypes::fromIndex(number);
  VnLogger::info(kListenerTag + u"[_runMethodSendFileFlashTransfer] "_s + FileFlashTransferDetectorTypes::toString(type));
  if (!FileFlashTransferDetectorTypes::isConnectionValid(type)) {
    co_return QCborMap{{u"succeed"_s, false}, {u"detectorType"_s, detectorType(type)}};
  }
  FileFlashTransferDetector& detector = FileFlashTransferDetector::instance();
  // The host is fetched and tested again because it can be removed or go offline while the query
  // above is awaited.
  const std::shared_ptr<VNHost> host = co_await detector.getFileFlashTransferHost();
  if (!host) {
    std::optional<QString> noHost = QString();
    co_await services.setFlashRemoteId(std::move(noHost));
    co_return QCborMap{{u"succeed"_s, false}, {u"detectorType"_s, detectorType(T::noFlashHost)}};
  }
  if (!host->isOnline()) co_return QCborMap{{u"succeed"_s, false}, {u"detectorType"_s, detectorType(T::offline)}};
  const QCborValue list = payload.value(u"fileList"_s);
  // The list travels on as compact JSON text inside the CBOR map, not as a CBOR array. A
  // "fileList" that is missing or no array becomes "[]".
  const QJsonArray files = list.isArray() ? list.toArray().toJsonArray() : QJsonArray();
  QCborMap forward{{u"fileList"_s, QString::fromUtf8(QJsonDocument(files).toJson(QJsonDocument::Compact))}};
  // The target path is added only when the detector has a non-empty one for this host; without the
  // key, the choice of folder is left to the receiver.
  const std::optional<QString> targetPath = detector.getFileFlashTransferPath(host->remoteId());
  if (targetPath && !targetPath->isEmpty()) forward.insert(u"targetPath"_s, *targetPath);
  const std::optional<QString> windowId = co_await detector.getFileFlashTransferHostWindowId();
  if (windowId && !windowId->isEmpty()) {
    // Sent detached so that the flash window gets its answer without waiting for the session
    // window. Success here means the list was passed on, not that files were transferred; a later
    // failure is only logged.
    runListenerTaskDetached(ignoreWindowAnswer(services.sendToWindow(u"sendFileFlashTransfer"_s, *windowId, forward)),
                kListenerTag + u"[_runMethodSendFileFlashTransfer] "_s);
    co_return QCborMap{{u"succeed"_s, true}, {u"detectorType"_s, detectorType(type)}};
  }
  // The session window is already on its way, so leaving here avoids asking for it a second time.
  if (type == T::waitCreateWindow) {
    co_return QCborMap{{u"succeed"_s, false}, {u"detectorType"_s, detectorType(T::waitCreateWindow)}};
  }
  // Even when opening works the answer is "succeed": false, because the list is not kept and
  // nothing has been sent. "singlePointDialogType" is present only when opening failed, which lets
  // the caller tell the two cases apart.
  const bool opened = co_await detector.openFileFlashTransferRemoteFileWindow(false);
  if (!opened) {
    co_return QCborMap{{u"succeed"_s, false}, {u"detectorType"_s, detectorType(type)},
                       {u"singlePointDialogType"_s, true}};
  }
  co_return QCborMap{{u"succeed"_s, false}, {u"detectorType"_s, detectorType(type)}};
}

QCoro::Task<QCborValue> MainWindowListener::_runMethodSetWindowType(QCborMap payload) {
  const FileFlashTransferWindowStyle style =
      FileFlashTransferWindowStyles::fromName(PexaMap(payload).safeStringValue(u"windowType"_s));
  // sendSetFileFlashTransferType sends the dpi as text, so the value read here is normally a
  // string in the map, not a CBOR double.
  const double dpi = PexaMap(payload).safeDoubleValue(u"dpi"_s);
  co_await AppWindowCreateFileFlashTransfer::instance().changeFileFlashTransferWindowType(style, dpi);
  co_return QCborValue();
}

QCoro::Task<QCborValue> MainWindowListener::_runMethodCloseWindow(QCborMap payload) {
  const PexaMap map(payload);
  const QString remoteId = map.safeStringValue(u"remoteId"_s);
  // An empty remoteId means the close is not tied to a host and applies to the flash window
  // directly. It has to be tested first, since isFileFlashHost answers false for an empty id.
  const bool concernsFlash = remoteId.isEmpty() || co_await isFileFlashHost(remoteId);
  if (concernsFlash) {
    const FileFlashCloseWindowType type = FileFlashCloseWindowTypes::fromText(map.safeStringValue(u"closeWindow"_s));
    co_await AppWindowCreateFileFlashTransfer::instance().closeWindow(type);
  } else {
    VnLogger::info(kListenerTag + u"[_runMethodCloseWindow] not the flash host: "_s + remoteId);
  }
  // Every close is followed by the question whether the flash host's idle session may end.
  QCoro::Task<QCborValue> asking = _toSessionWindow(u"tryCloseRemoteFileWindow"_s, QCborMap());
  co_await std::move(asking);
  co_return QCborValue();
}

// Passes the question on to the session window and returns that window's answer, or an undefined
// value if there is none.
QCoro::Task<QCborValue> MainWindowListener::_runMethodTryCloseRemoteFileWindow(QCborMap) {
  QCoro::Task<QCborValue> asking = _toSessionWindow(u"tryCloseRemoteFileWindow"_s, QCborMap());
  const QCborValue answer = co_await std::move(asking);
  co_return answer;
}

QCoro::Task<QCborValue> MainWindowListener::_runMethodOpenRemoteFileWindow(QCborMap) {
  // The result is dropped, so the sender can't learn from the answer whether the window opened.
  co_await FileFlashTransferDetector::instance().openFileFlashTransferRemoteFileWindow(true);
  co_return QCborValue();
}

QCoro::Task<QCborValue> MainWindowListener::_runMethodOpenDeviceList(QCborMap) {
  FileFlashTransferServices::instance().showDeviceList();
  co_return QCborValue();
}

QCoro::Task<QCborValue> MainWindowListener::_runMethodCancelFileTransfer(QCborMap payload) {
  const QString remoteId = PexaMap(payload).safeStringValue(u"remoteId"_s);
  // A cancel for a host that is no longer the flash host is ignored with an undefined answer, so
  // it can't reach the session of another host.
  if (!co_await isFileFlashHost(remoteId)) co_return QCborValue();
  QCoro::Task<QCborValue> cancelling = _toSessionWindow(u"cancelFileTransfer"_s, std::move(payload));
  const QCborValue answer = co_await std::move(cancelling);
  co_return answer;
}

QCoro::Task<QCborValue> MainWindowListener::_runMethodWindowLaunchSuccess(QCborMap payload) {
  // Runs for whatever remoteId the report carries, so a release that came before the launch is
  // settled before the report is forwarded.
  co_await _onWindowLaunched();
  const QString remoteId = PexaMap(payload).safeStringValue(u"remoteId"_s);
  if (co_await isFileFlashHost(remoteId)) {
    QCoro::Task<QCborValue> forwarding = _toFlashWindow(u"windowLaunchSuccess"_s, std::move(payload));
    co_await std::move(forwarding);
  }
  co_return QCborValue();
}

QCoro::Task<QCborValue> MainWindowListener::_runMethodSyncFileFlashTransferPath(QCborMap payload) {
  const std::optional<QString> remoteId = PexaMap(payload).nullableStringValue(u"remoteId"_s);
  const std::optional<QString> path = PexaMap(payload).nullableStringValue(u"flashTransferPath"_s);
  // Both values must be present, otherwise the stored path stays as it is. The path comes first
  // and the remoteId second; both are strings, so the compiler would not notice a swap.
  if (remoteId && path) FileFlashTransferDetector::instance().setFileFlashPath(*path, *remoteId);
  co_return QCborValue();
}

// Forwards a report only if it concerns the flash host. The remoteId is copied out before the
// payload is moved, and with withPayload false the window gets the bare method name and an empty
// map.
QCoro::Task<QCborValue> MainWindowListener::_forwardForFlashHost(QString method, QCborMap payload, bool withPayload) {
  const QString remoteId = PexaMap(payload).safeStringValue(u"remoteId"_s);
  if (!co_await isFileFlashHost(remoteId)) co_return QCborValue();
  QCoro::Task<QCborValue> forwarding = _toFlashWindow(std::move(method), withPayload ? std::move(payload) : QCborMap());
  const QCborValue answer = co_await std::move(forwarding);
  co_return answer;
}

// Asks the flash window to settle a file conflict and always answers with a real boolean. Another
// host, no open window or a failed send all come out as false, the same as a refusal by the user.
QCoro::Task<QCborValue> MainWindowListener::_runMethodFileTransferConflict(QCborMap payload) {
  const QString remoteId = PexaMap(payload).safeStringValue(u"remoteId"_s);
  if (!co_await isFileFlashHost(remoteId)) co_return QCborValue(false);
  QCoro::Task<QCborValue> asking = _toFlashWindow(u"sendFileTransferConflict"_s, std::move(payload));
  const QCborValue answer = co_await std::move(asking);
  // Accepts the text "true" as well as a boolean, as windows may answer in either form.
  const bool agreed = (answer.isString() && answer.toString() == u"true"_s) || (answer.isBool() && answer.toBool());
  co_return QCborValue(agreed);
}

// Queues the event and starts a drain loop unless one is running. QCoro tasks start at once, so
// _draining is already set when this returns and a second event can't start a second loop.
void MainWindowListener::_listenFileDragEvent(const QVariant& event) {
  _dragQueue.push_back(FileDragData::fromEvent(event));
  if (_draining) return;
  runListenerTaskDetached(_runDragQueue(), kListenerTag + u"[_listenFileDragEvent] "_s);
}

// Handles drags strictly in arrival order. Events that arrive while _handleDrag is suspended are
// appended and picked up by the same loop, so a release can't overtake the drag before it.
QCoro::Task<> MainWindowListener::_runDragQueue() {
  _draining = true;
  while (!_dragQueue.empty()) {
    // Copied and removed before the await, so the queue may grow or be cleared meanwhile without
    // touching the drag being handled.
    const FileDragData drag = _dragQueue.front();
    _dragQueue.pop_front();
    // Caught for each event, so one failing drag neither drops those behind it nor leaves
    // _draining set, which would block later events.
    try {
      co_await _handleDrag(drag);
    } catch (const std::exception& error) {
      VnLogger::warning(kListenerTag + u"[_listenFileDragEvent] "_s + QString::fromUtf8(error.what()));
    }
  }
  _draining = false;
}

// Shows the window when a file drag starts and hides it on release. For a new window the two may
// cross: if the release comes before the launch report, it is kept in _pendingRelease and
// _onWindowLaunched hides the window; if the launch comes first, _shownForDrag is set and the
// release hides it here.
QCoro::Task<> MainWindowListener::_handleDrag(FileDragData drag) {
  if (!FileFlashTransferServices::instance().flashEnabled()) co_return;
  AppWindowCreateFileFlashTransfer& window = AppWindowCreateFileFlashTransfer::instance();
  if (drag.state == FileDragData::State::dragWithFle) {
    // Drag reports may repeat; one that arrives while the window is shown, or while a release
    // awaits the launch, changes nothing.
    if (_shownForDrag || _pendingRelease) co_return;
    using S = FileFlashTransferWindowStyle;
    // Read before the create call, because that call may change the style and the old one decides
    // below whether the window existed already.
    const std::optional<S> style = window.windowStyle();
    const bool wasHidden = style == S::floatHidden;
    const bool wasStrip = style == S::transfer || style == S::float_;
    // The callback may keep this, since the shared instance lives as long as the process. For a
    // window not in one of the styles above, it alone marks the window as requested.
    QCoro::Task<> creating = window.createFileFlashTransferWindowIfNeed([this] { _windowRequested = true; });
    co_await std::move(creating);
    // A window that already had one of these styles is marked as shown here, without relying on a
    // launch report.
    if (wasHidden || wasStrip) {
      _shownForDrag = true;
      _windowRequested = true;
    }
    co_return;
  }
  if (_pendingRelease) co_return;
  if (_shownForDrag) {
    // The flag is cleared only after hiding succeeded. If hiding throws, it stays set and the next
    // release tries again.
    co_await _hideWindow();
    _shownForDrag = false;
  } else if (_windowRequested) {
    _pendingRelease = drag;
  }
}

// Finishes a drag once the window is up: without a waiting release the window counts as shown,
// otherwise it is hidden at once.
QCoro::Task<> MainWindowListener::_onWindowLaunched() {
  if (!_pendingRelease) {
    _shownForDrag = true;
    co_return;
  }
  co_await _hideWindow();
  // Reset after the hide, not before: while _pendingRelease is set, _handleDrag ignores new drags,
  // so none can show the window in the middle of hiding it.
  _pendingRelease.reset();
}

// Hides the window only in its float styles. A window in the transfer style stays visible, but the
// request flag is cleared in each case.
QCoro::Task<> MainWindowListener::_hideWindow() {
  _windowRequested = false;
  AppWindowCreateFileFlashTransfer& window = AppWindowCreateFileFlashTransfer::instance();
  using S = FileFlashTransferWindowStyle;
  const std::optional<S> style = window.windowStyle();
  // An empty optional differs from both values, so a window without a style also leaves here,
  // before anything is hidden or tracked.
  if (style != S::float_ && style != S::floatHidden) co_return;
  co_await window.hideWindowAsync();
  // Recording floatHidden lets the next drag recognise an existing hidden window and mark it as
  // shown directly.
  co_await window.changeFileFlashTransferWindowType(S::floatHidden);
  FileFlashTransferServices::instance().track(u"系统桌面"_s, u"闪传_右下角提示"_s);
}

// Any change in the host list may replace or remove the flash host, so it is looked up afresh; a
// null result is sent too and tells the window that there is none.
void MainWindowListener::hostMgrRemotesDidChanged() {
  if (!AppWindowCreateFileFlashTransfer::instance()._isFileFlashSubWindowOpen()) return;
  runListenerTaskDetached(
      []() -> QCoro::Task<> {
        const std::shared_ptr<VNHost> host = co_await FileFlashTransferDetector::instance().getFileFlashTransferHost();
        co_await syncFileFlashTransferHost(host);
      }(),
      kListenerTag + u"[hostMgrRemotesDidChanged] "_s);
}

void MainWindowListener::hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) {
  if (!host || !AppWindowCreateFileFlashTransfer::instance()._isFileFlashSubWindowOpen()) return;
  // The host is passed as a parameter, not captured: the lambda object is gone after this
  // statement while its coroutine may still be suspended, and a parameter is kept in the
  // coroutine's frame.
  runListenerTaskDetached(
      [](std::shared_ptr<VNHost> changed) -> QCoro::Task<> {
        const QString remoteId = changed->remoteId();
        if (co_await isFileFlashHost(remoteId)) co_await syncFileFlashTransferHost(changed);
      }(host),
      kListenerTag + u"[hostMgrHostDetailDidChanged] "_s);
}

// Called from the flash window; the answer is built by _runMethodSendFileFlashTransfer in the main
// window.
QCoro::Task<QCborMap> MainWindowListener::sendFileFlashTransfer(QList<FileFlashTransferModel> entries) {
  QCborArray files;
  for (const FileFlashTransferModel& entry : entries) {
    // The size is sent as text with one decimal, so 1536 bytes become "1536.0".
    files.append(QCborMap{{u"file_name"_s, entry.fileName},
                          {u"full_path"_s, entry.filePath},
                          {u"data_len"_s, QString::number(entry.fileSize, 'f', 1)}});
  }
  QCoro::Task<QCborValue> sending =
      AppWindowManager::share().sendMessageToMain(u"sendFileFlashTransfer"_s, QCborMap{{u"fileList"_s, files}});
  const QCborValue answer = co_await std::move(sending);
  // An answer that is no map counts as a failure, so callers can rely on the key "succeed" in that
  // case too. Exceptions from the send are not caught.
  QCborMap result{{u"succeed"_s, false}};
  if (answer.isMap()) result = answer.toMap();
  co_return result;
}

QCoro::Task<> MainWindowListener::sendCloseFileFlashTransferWindow(std::optional<QString> remoteId,
                                                                   FileFlashCloseWindowType type) {
  QCborMap payload{{u"closeWindow"_s, FileFlashCloseWindowTypes::closeWindow(type)}};
  // The key is written even without a host, as an explicit null.
  payload.insert(u"remoteId"_s, remoteId ? QCborValue(*remoteId) : QCborValue(QCborValue::Null));
  // The main window follows the close with "tryCloseRemoteFileWindow" itself.
  QCoro::Task<> telling = tellMainAboutFlash(u"closeFileFlashTransferWindow"_s, payload);
  co_await std::move(telling);
}

QCoro::Task<> MainWindowListener::sendTryCloseRemoteFileWindow() {
  QCoro::Task<> telling = tellMainAboutFlash(u"tryCloseRemoteFileWindow"_s, QCborMap());
  co_await std::move(telling);
}

QCoro::Task<> MainWindowListener::sendSetFileFlashTransferType(QString windowType, double dpi) {
  // QString::number keeps six significant digits by default: 1.25 arrives as "1.25", but 1.3333333
  // as "1.33333".
  const QCborMap payload{{u"windowType"_s, windowType}, {u"dpi"_s, QString::number(dpi)}};
  QCoro::Task<> telling = tellMainAboutFlash(u"setFileFlashTransferType"_s, payload);
  co_await std::move(telling);
}

// The empty remoteId never matches the flash host, so the main window only settles its drag state
// and does not forward the report back to the flash window.
QCoro::Task<> MainWindowListener::sendWindowLaunchSuccess() {
  QCoro::Task<> telling =
      tellMainAboutFlash(u"windowLaunchSuccess"_s, QCborMap{{u"remoteId"_s, QString()}, {u"succeed"_s, u"true"_s}});
  co_await std::move(telling);
}

// The message name says success, but it is sent for failures as well; receivers have to read
// "succeed", which is the text "true" or "false".
QCoro::Task<> MainWindowListener::sendRemoteFileConnectStatus(QString remoteId, bool isSuccess) {
  const QCborMap payload{{u"remoteId"_s, remoteId}, {u"succeed"_s, flashMessageFlag(isSuccess)}};
  QCoro::Task<> telling = tellMainAboutFlash(u"remoteFileConnectSuccess"_s, payload);
  co_await std::move(telling);
}

QCoro::Task<> MainWindowListener::sendSyncFileFlashTransferPath(QString path, QString remoteId) {
  const QCborMap payload{{u"remoteId"_s, remoteId}, {u"flashTransferPath"_s, path}};
  QCoro::Task<> telling = tellMainAboutFlash(u"syncFileFlashTransferPath"_s, payload);
  co_await std::move(telling);
}

QCoro::Task<> MainWindowListener::sendOpenRemoteFileWindow() {
  QCoro::Task<> telling = tellMainAboutFlash(u"openRemoteFileWindow"_s, QCborMap());
  co_await std::move(telling);
}

QCoro::Task<> MainWindowListener::openDeviceListWindow() {
  QCoro::Task<> telling = tellMainAboutFlash(u"openDeviceList"_s, QCborMap());
  co_await std::move(telling);
}

// The main window compares the remoteId with the flash host and then passes the whole map to the
// session window, so the two paths reach it unchanged.
QCoro::Task<> MainWindowListener::sendCancelFileTransfer(QString fullPath, QString remoteId, QString targetPath) {
  const QCborMap payload{{u"remoteId"_s, remoteId}, {u"full_path"_s, fullPath}, {u"targetPath"_s, targetPath}};
  QCoro::Task<> telling = tellMainAboutFlash(u"cancelFileTransfer"_s, payload);
  co_await std::move(telling);
}

QCoro::Task<> MainWindowListener::sendFileReadyAddTransferList(QString remoteId, QCborArray files) {
  const QCborMap payload{{u"remoteId"_s, remoteId}, {u"fileList"_s, files}};
  QCoro::Task<> telling = tellMainAboutFlash(u"fileReadyAddTransferList"_s, payload);
  co_await std::move(telling);
}

QCoro::Task<> MainWindowListener::sendFileTransferProgress(double currentSize, QString fileName, QString initDateTime,
                                                           QString remoteId, QString sourcePath, QString targetPath,
                                                           double totalSize) {
  // The sizes are doubles written with format 'f' and no decimals, which avoids exponents:
  // 5000000000 is sent as "5000000000", where the default format would give "5e+09".
  const QCborMap payload{{u"remoteId"_s, remoteId},
                         {u"file_name"_s, fileName},
                         {u"sourcePath"_s, sourcePath},
                         {u"targetPath"_s, targetPath},
                         {u"currentSize"_s, QString::number(currentSize, 'f', 0)},
                         {u"totalSize"_s, QString::number(totalSize, 'f', 0)},
                         {u"initDateTime"_s, initDateTime}};
  QCoro::Task<> telling = tellMainAboutFlash(u"syncFileTransferProgress"_s, payload);
  co_await std::move(telling);
}

QCoro::Task<> MainWindowListener::sendFileTransferStateChange(bool succeed, int eventId, QString fullPath,
                                                              QString remoteId, QString targetPath) {
  // The event id goes out as text like the flag, and "initDateTime" is present but empty.
  const QCborMap payload{{u"remoteId"_s, remoteId},          {u"full_path"_s, fullPath},
                         {u"eventId"_s, QString::number(eventId)}, {u"succeed"_s, flashMessageFlag(succeed)},
                         {u"targetPath"_s, targetPath},      {u"initDateTime"_s, QString()}};
  QCoro::Task<> telling = tellMainAboutFlash(u"fileTransferStateChange"_s, payload);
  co_await std::move(telling);
}

// Waits until the flash window has answered through the main window, so the task may stay
// suspended as long as the question is open. Only an explicit yes gives true; a missing window or
// an undefined answer gives false.
QCoro::Task<bool> MainWindowListener::sendFileTransferConflict(QString cancelText, QString content, QString fullPath,
                                                               QString remoteId, QString sureText, QString title) {
  const QCborMap payload{{u"remoteId"_s, remoteId},   {u"full_path"_s, fullPath}, {u"title"_s, title},
                         {u"content"_s, content},     {u"initDateTime"_s, QString()},
                         {u"cancelText"_s, cancelText}, {u"sureText"_s, sureText}};
  QCoro::Task<QCborValue> asking = AppWindowManager::share().sendMessageToMain(u"sendFileTransferConflict"_s, payload);
  const QCborValue answer = co_await std::move(asking);
  const bool agreed = (answer.isString() && answer.toString() == u"true"_s) || (answer.isBool() && answer.toBool());
  co_return agreed;
}

QCoro::Task<> MainWindowListener::sendFileAlreadyCanceled(QString fullPath, QString initDateTime, QString remoteId,
                                                          QString targetPath) {
  const QCborMap payload{{u"remoteId"_s, remoteId},
                         {u"full_path"_s, fullPath},
                         {u"targetPath"_s, targetPath},
                         {u"initDateTime"_s, initDateTime}};
  QCoro::Task<> telling = tellMainAboutFlash(u"fileAlreadyCanceled"_s, payload);
  co_await std::move(telling);
}

QCoro::Task<> MainWindowListener::sendFileAlreadyPausedOrResumed(bool isResumed, QString remoteId) {
  const QCborMap payload{{u"remoteId"_s, remoteId}, {u"isResumed"_s, flashMessageFlag(isResumed)}};
  QCoro::Task<> telling = tellMainAboutFlash(u"fileAlreadyPaused"_s, payload);
  co_await std::move(telling);
}
