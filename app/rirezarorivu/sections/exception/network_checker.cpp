/*
 * Merges two streams of reports into one status and signals its changes. A report that differs
 * from the stored one advances a generation counter and starts a new evaluation, which either
 * publishes `online` at once or suspends in a TCP probe. After the probe the coroutine first
 * checks a shared flag, because the checker may have been destroyed meanwhile, and then the
 * generation, because its verdict may be out of date. The listeners are a separate object, so that
 * the registries can share ownership of it without owning the checker.
 */
#include "network_checker.h"

#include <QtNetwork/QTcpSocket>

#include <QtCore/QTimer>

#include <qcoro/qcorosignal.h>

#include "install_settings.h"
#include "rpcclient_events.h"
#include "sub_window_store.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

// Both listener kinds are held by their registries through shared pointers; the checker owns
// this pair and forwards from it.
class NetworkCheckerListeners final : public IWebSocketConnectionStateListener, public IVNRPCStateListener {
 public:
  explicit NetworkCheckerListeners(NetworkChecker* checker) : _checker(checker) {}
  void onConnectionStateChanged(WebSocketConnectionState state) override {
    if (_checker) _checker->onConnectionStateChanged(state);
  }
  void callbackVNRPCStateNotify(int status, const QVariantList& message) override {
    if (_checker) _checker->callbackVNRPCStateNotify(status, message);
  }
  // A registry may still hold its shared pointer after the checker is gone; with the pointer
  // cleared, a late report does nothing.
  void detach() { _checker = nullptr; }

 private:
  NetworkChecker* _checker;
};

namespace {

constexpr int kProbeTimeoutMs = 5000;

NetworkChecker::ClientApiSource& clientApiSource() {
  static NetworkChecker::ClientApiSource source;
  return source;
}

// Cuts at the first colon: in "api:8443" it stands at index 3, which gives "api". Text without a
// colon is returned whole.
QString hostPart(const QString& address) {
  const qsizetype colon = address.indexOf(u':');
  return colon < 0 ? address : address.left(colon);
}

QString defaultClientApiHost() {
  return hostPart(vn::platform::installSetting(u"backend"_s, u"api_host"_s));
}

QString boolText(bool value) { return value ? u"true"_s : u"false"_s; }

}  // namespace

QString toString(NetworkChecker::Status status) {
  switch (status) {
    case NetworkChecker::Status::checking: return u"NetworkStatus.checking"_s;
    case NetworkChecker::Status::online: return u"NetworkStatus.online"_s;
    case NetworkChecker::Status::offline: return u"NetworkStatus.offline"_s;
  }
  return {};
}

QString toString(WebSocketConnectionState state) {
  switch (state) {
    case WebSocketConnectionState::connected: return u"WebSocketConnectionState.connected"_s;
    case WebSocketConnectionState::reconnecting: return u"WebSocketConnectionState.reconnecting"_s;
    case WebSocketConnectionState::disconnected: return u"WebSocketConnectionState.disconnected"_s;
    case WebSocketConnectionState::failed: return u"WebSocketConnectionState.failed"_s;
  }
  return {};
}

NetworkChecker::NetworkChecker(QObject* parent)
    : QObject(parent), _listeners(std::make_shared<NetworkCheckerListeners>(this)) {
  _statusDispatch.start();
  VNWebSocketMgr::share().setConnectionStateListener(_listeners);
  vnAddStatusListener(_listeners);
}

// The flag is cleared first, for a probe that is still suspended: it holds its own reference to
// the flag and reads it when it resumes. The listeners are detached before they are unregistered,
// so no report can reach a half-destroyed checker.
NetworkChecker::~NetworkChecker() {
  *_alive = false;
  _listeners->detach();
  VNWebSocketMgr::share().removeConnectionStateListener(_listeners);
  vnRemoveStatusListener(_listeners.get());
  _statusDispatch.stop();
}

void NetworkChecker::setClientApiSource(ClientApiSource source) { clientApiSource() = std::move(source); }

quint16 NetworkChecker::probePort() {
  bool ok = false;
  const uint port = vn::platform::installSetting(u"network_checker"_s, u"probe_port"_s).toUInt(&ok);
  // "70000" parses but is out of range, "0" is not positive and "abc" does not parse; each of them
  // gives 443.
  return ok && port > 0 && port <= 65535 ? quint16(port) : quint16(443);
}

void NetworkChecker::callbackVNRPCStateNotify(int state, const QVariantList& message) {
  QStringList parts;
  for (const QVariant& item : message) parts << item.toString();
  VnLogger::info(u"[network_provider] [callbackVNRPCStateNotify] RPC state changed - newState: "_s +
                 QString::number(state) + u", message: ["_s + parts.join(u", "_s) + u"], previous: "_s +
                 (_isRpcOnline ? boolText(*_isRpcOnline) : u"null"_s));
  const bool online = state == 1;
  // An empty optional equals neither true nor false, so the first report is evaluated even when it
  // says the link is down.
  if (_isRpcOnline == online) return;
  _isRpcOnline = online;
  ++_reportGeneration;
  _checkRPCAndSocketState();
}

void NetworkChecker::onConnectionStateChanged(WebSocketConnectionState state) {
  VnLogger::info(u"[network_provider] [onConnectionStateChanged] websocket connection state changed - newState: "_s +
                 toString(state));
  if (_socketState == state) return;
  _socketState = state;
  // Advances even if the new state is no better. With the link down, generation 1 starts a probe;
  // a first `disconnected` report makes it 2 and starts a second. When the first probe fails, 1
  // differs from 2 and its verdict is dropped, so the second one decides.
  ++_reportGeneration;
  _checkRPCAndSocketState();
}

// The callers drop the returned task. A QCoro task starts at once and runs on without it, so
// everything up to the first suspension happens inside the caller's own call.
QCoro::Task<> NetworkChecker::_checkRPCAndSocketState() {
  VnLogger::info(
      u"[network_provider] [_checkRPCAndSocketState] evaluating network status based on RPC and WebSocket connection states, isRpcOnline: "_s +
      boolText(_isRpcOnline.value_or(true)) + u", isSocketValid: "_s + boolText(socketValid()));
  // An unknown link counts as up: the empty optional does not equal false, so a `disconnected`
  // push channel alone still leads to `online`.
  if (_isRpcOnline == false && !socketValid()) {
    const quint64 generation = _reportGeneration;
    // This copy lives in the coroutine's frame and stays readable after the checker is destroyed,
    // which `_alive` itself would not.
    const std::shared_ptr<bool> alive = _alive;
    ++_probing;
    // Starts as false so that an exception from the probe, for instance while the host is being
    // fetched, counts as unreachable.
    bool reachable = false;
    try {
      reachable = co_await _canReachInternet();
    } catch (const std::exception& error) {
      VnLogger::warning(u"[NetworkChecker] [_canReachInternet] internet unavailable error: "_s +
                        QString::fromUtf8(error.what()));
    }
    // No member may be touched between the await and this check. A successful probe publishes
    // nothing, so the status stays as it was.
    if (!*alive) co_return;
    --_probing;
    // A report that came in meanwhile has made its own judgement.
    if (!reachable && generation == _reportGeneration) _updateStatus(Status::offline);
    co_return;
  }
  _updateStatus(Status::online);
}

// Uses no member of the checker, so it can run to its end after the checker is gone. The host
// comes from the installed source or else the sub-window store, is trimmed and cut to its host
// part, and falls back to the configured one if nothing is left.
QCoro::Task<bool> NetworkChecker::_canReachInternet() {
  QString host;
  if (clientApiSource()) {
    host = co_await clientApiSource()();
  } else {
    host = co_await SubWindowStore::share().getClientApi();
  }
  host = hostPart(host.trimmed());
  if (host.isEmpty()) host = defaultClientApiHost();
  const quint16 port = probePort();
  QTcpSocket socket;
  // One wake-up for whichever comes first: connected, failed or the time-out.
  QTimer wake;
  wake.setSingleShot(true);
  // Only arms the timer. Its timeout comes from the event loop, so the wake-up is not lost even if
  // connectToHost() reports an error before the await below has begun.
  const auto finish = [&wake] { wake.start(0); };
  QObject::connect(&socket, &QAbstractSocket::connected, &wake, finish);
  QObject::connect(&socket, &QAbstractSocket::errorOccurred, &wake, finish);
  bool timedOut = false;
  // Declared after the locals its callback captures by reference, so it is destroyed before them.
  const std::unique_ptr<vn::toolkit::Timer> deadline = vn::toolkit::singleShot(kProbeTimeoutMs, [&] {
    timedOut = true;
    finish();
  });
  socket.connectToHost(host, port);
  co_await qCoro(&wake, &QTimer::timeout);
  // The socket's state decides, not the signal that woke the coroutine: a connection made just as
  // the deadline fires still counts as reachable.
  if (socket.state() == QAbstractSocket::ConnectedState) {
    socket.abort();
    co_return true;
  }
  // The text repeats the 5000 ms of kProbeTimeoutMs, so the two have to be changed together.
  const QString error = timedOut ? u"timed out after 5 s"_s : socket.errorString();
  socket.abort();
  VnLogger::warning(u"[NetworkChecker] [_canReachInternet] checkApi: "_s + host + u" internet unavailable error: "_s +
                    error);
  co_return false;
}

void NetworkChecker::_updateStatus(Status status) {
  if (_status == status) return;
  // Stored before the signal goes out, so a slot that calls status() already reads the new value.
  _status = status;
  VnLogger::info(u"[network_provider] [_updateStatus] network status updated - newStatus: "_s + toString(status) +
                 u", networkType: ConnectivityResult."_s + _statusDispatch.lastKind());
  Q_EMIT changed();
}
