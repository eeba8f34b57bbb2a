/*
 * Runs the external RDP client as a child process and turns its window and exit into Qt signals.
 * start() launches the process, hands it the credentials on standard input and starts a timer;
 * each tick calls follow(), which reads the X server through RdpDisplay. The first tick that sees
 * a viewable window of the child's pid sets _connected, and later ticks compare the window's state
 * with the previous one. That flag decides what finished() reports: windowClosed() once it is set,
 * failed() before. stop() sets _stopping first, so a requested end emits nothing.
 */
#include "rdp_client.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>

#include <sys/prctl.h>
#include <xcb/xcb.h>

#include <csignal>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "child_descriptors.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::vn_rdp {

namespace {

// The window is polled, so a change in its state is noticed at the next tick, up to about 200 ms
// later.
constexpr int kWatchMs = 200;
// Used twice in stop(), once after terminate() and once after kill(), so a client that ignores
// both can block the caller for about 6 seconds.
constexpr int kStopWaitMs = 3000;
// Only the tail of what the client writes is kept: its last error name is all that is read.
constexpr qsizetype kOutputKeep = 4096;

// The client's exit codes (FreeRDP's X11 client) with the error names it reports for them.
const QHash<int, QString>& exitNames() {
  // Codes without an entry, such as 146, fall through to the logged name in rdpErrorName(). 131
  // and 141 share one name, so the name alone does not lead back to the code.
  static const QHash<int, QString> names{
      {1, u"ERRINFO_RPC_INITIATED_DISCONNECT"_s},
      {2, u"ERRINFO_RPC_INITIATED_LOGOFF"_s},
      {3, u"ERRINFO_IDLE_TIMEOUT"_s},
      {4, u"ERRINFO_LOGON_TIMEOUT"_s},
      {5, u"ERRINFO_DISCONNECTED_BY_OTHER_CONNECTION"_s},
      {6, u"ERRINFO_OUT_OF_MEMORY"_s},
      {7, u"ERRINFO_SERVER_DENIED_CONNECTION"_s},
      {8, u"ERRINFO_SERVER_DENIED_CONNECTION_FIPS"_s},
      {9, u"ERRINFO_SERVER_INSUFFICIENT_PRIVILEGES"_s},
      {10, u"ERRINFO_SERVER_FRESH_CREDENTIALS_REQUIRED"_s},
      {11, u"ERRINFO_RPC_INITIATED_DISCONNECT_BY_USER"_s},
      {128, u"ERRCONNECT_INVALID_ARGUMENTS"_s},
      {129, u"ERRCONNECT_OUT_OF_MEMORY"_s},
      {130, u"ERRCONNECT_PROTOCOL_ERROR"_s},
      {131, u"ERRCONNECT_CONNECT_FAILED"_s},
      {132, u"ERRCONNECT_AUTHENTICATION_FAILED"_s},
      {133, u"ERRCONNECT_SECURITY_NEGO_CONNECT_FAILED"_s},
      {134, u"ERRCONNECT_LOGON_FAILURE"_s},
      {135, u"ERRCONNECT_ACCOUNT_LOCKED_OUT"_s},
      {136, u"ERRCONNECT_PRE_CONNECT_FAILED"_s},
      {137, u"ERRCONNECT_CONNECT_UNDEFINED"_s},
      {138, u"ERRCONNECT_POST_CONNECT_FAILED"_s},
      {139, u"ERRCONNECT_DNS_ERROR"_s},
      {140, u"ERRCONNECT_DNS_NAME_NOT_FOUND"_s},
      {141, u"ERRCONNECT_CONNECT_FAILED"_s},
      {142, u"ERRCONNECT_MCS_CONNECT_INITIAL_ERROR"_s},
      {143, u"ERRCONNECT_TLS_CONNECT_FAILED"_s},
      {144, u"ERRCONNECT_INSUFFICIENT_PRIVILEGES"_s},
      {145, u"ERRCONNECT_CONNECT_CANCELLED"_s},
      {147, u"ERRCONNECT_CONNECT_TRANSPORT_FAILED"_s},
      {148, u"ERRCONNECT_PASSWORD_EXPIRED"_s},
      {149, u"ERRCONNECT_PASSWORD_MUST_CHANGE"_s},
      {150, u"ERRCONNECT_KDC_UNREACHABLE"_s},
      {151, u"ERRCONNECT_ACCOUNT_DISABLED"_s},
      {152, u"ERRCONNECT_PASSWORD_CERTAINLY_EXPIRED"_s},
      {153, u"ERRCONNECT_CLIENT_REVOKED"_s},
      {154, u"ERRCONNECT_WRONG_PASSWORD"_s},
      {155, u"ERRCONNECT_ACCESS_DENIED"_s},
      {156, u"ERRCONNECT_ACCOUNT_RESTRICTION"_s},
      {157, u"ERRCONNECT_ACCOUNT_EXPIRED"_s},
      {158, u"ERRCONNECT_LOGON_TYPE_NOT_GRANTED"_s},
      {159, u"ERRCONNECT_NO_OR_MISSING_CREDENTIALS"_s},
  };
  return names;
}

}  // namespace

// An X connection of its own to the display the client draws on (the app's may be another
// platform's).
class RdpDisplay {
 public:
  // Null when the display could not be opened. The methods below use it unchecked, so callers test
  // it first, as follow() and raiseWindow() do.
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;

  RdpDisplay() {
    connection = xcb_connect(nullptr, nullptr);
    // xcb_connect() reports failure through the connection's error state, not by returning null,
    // and even a failed connection has to be released with xcb_disconnect().
    if (xcb_connection_has_error(connection) != 0) {
      xcb_disconnect(connection);
      connection = nullptr;
      return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    root = screen != nullptr ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
  }
  ~RdpDisplay() {
    if (connection != nullptr) xcb_disconnect(connection);
  }
  RdpDisplay(const RdpDisplay&) = delete;
  RdpDisplay& operator=(const RdpDisplay&) = delete;

  // Waits for the server's answer on each call. The 0 for only_if_exists creates an atom that
  // nobody has interned yet, so XCB_ATOM_NONE comes back only when the request itself fails.
  xcb_atom_t atom(const char* name) const {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t found = reply->atom;
    std::free(reply);
    return found;
  }
  // Reads up to 64 32-bit items of a property. A missing property, one of another type or a failed
  // request gives an empty vector, so callers need no separate error path.
  std::vector<uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const {
    std::vector<uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 64), nullptr);
    if (reply == nullptr) return values;
    if (reply->format == 32) {
      const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      // The length is in bytes: two atoms make 8 bytes, and 8 / 4 gives two values.
      values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
  }
  // VIEWABLE means that the window and all its ancestors are mapped, so a window inside a frame
  // not yet mapped does not count. A window that is gone gives no reply and counts as not
  // viewable.
  bool viewable(xcb_window_t window) const {
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool mapped = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return mapped;
  }
  // The first window below `parent` (a window manager's frames included) that `pid` owns.
  xcb_window_t windowOf(xcb_window_t parent, uint32_t pid, xcb_atom_t pidAtom, int depth) const {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
    if (tree == nullptr) return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    xcb_window_t found = XCB_WINDOW_NONE;
    for (int i = 0; i < count && found == XCB_WINDOW_NONE; ++i) {
      const std::vector<uint32_t> owner = cardinals(children[i], pidAtom, XCB_ATOM_CARDINAL);
      if (!owner.empty() && owner.front() == pid) {
        found = children[i];
      } else if (depth > 1) {
        found = windowOf(children[i], pid, pidAtom, depth - 1);
      }
    }
    // `children` points into this reply, so it can be freed only after the loop, recursion
    // included.
    std::free(tree);
    return found;
  }
};


QStringList rdpClientArguments(const RdpTarget& target) {
  QStringList arguments{u"/v:"_s + target.ip + u':' + QString::number(target.port), u"/from-stdin:force"_s,
                        u"/cert:tofu"_s};
  // Both sides must be positive: 1024 and 700 give "/size:1024x700", while a zero in either leaves
  // the size to the client.
  if (target.width > 0 && target.height > 0) {
    arguments << u"/size:"_s + QString::number(target.width) + u'x' + QString::number(target.height);
  }
  if (!target.computerName.isEmpty()) arguments << u"/t:"_s + target.computerName;
  // What the client writes is read for its last error name only.
  arguments << u"/log-level:ERROR"_s;
  return arguments;
}

QByteArray rdpCredentialInput(const RdpCredentials& credentials) {
  QByteArray input;
  for (const QString* text : {&credentials.password, &credentials.user, &credentials.domain}) {
    QByteArray line = text->toUtf8();
    // The client takes one answer per line, so a break left inside the password would push the
    // rest of it into the user's place. An empty domain still adds its own empty line, which keeps
    // the count at three.
    line.replace('\n', QByteArray()).replace('\r', QByteArray());
    input.append(line).append('\n');
    line.fill('\0');
  }
  return input;
}

// The exit code's own name wins over the logged one. With neither, code 146 becomes
// "ERRCONNECT_UNKNOWN_ERROR(146)".
QString rdpErrorName(int exitCode, const QString& logged) {
  const auto found = exitNames().constFind(exitCode);
  if (found != exitNames().constEnd()) return *found;
  if (!logged.isEmpty()) return logged;
  return u"ERRCONNECT_UNKNOWN_ERROR("_s + QString::number(exitCode) + u')';
}

QString rdpTrustFolder(const QString& computerName) {
  // Hashing gives a folder name of fixed length and plain hex digits, whatever characters the
  // computer's name holds, a slash included. The name is hashed as written, so a different
  // spelling or case gets a folder of its own.
  const QByteArray key = QCryptographicHash::hash(computerName.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/rdp-hosts/"_s + QString::fromLatin1(key);
}

RdpClient::RdpClient(QString program, RdpTarget target, QObject* parent)
    : QObject(parent), _program(std::move(program)), _target(std::move(target)) {
  _watch.setInterval(kWatchMs);
  QObject::connect(&_watch, &QTimer::timeout, this, &RdpClient::follow);
}

RdpClient::~RdpClient() { stop(); }

bool RdpClient::start(const RdpCredentials& credentials, QString* error) {
  // One process per object at a time: _process stays set after the client exits by itself, until
  // stop() releases it.
  if (_process) {
    *error = u"the client already runs"_s;
    return false;
  }
  const QString trust = rdpTrustFolder(_target.computerName);
  if (!QDir().mkpath(trust)) {
    *error = u"cannot make the folder of the host's certificates"_s;
    return false;
  }
  _process = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The client keeps its known hosts below its configuration folder, so pointing that at the
  // host's own folder separates the certificates by computer.
  environment.insert(u"XDG_CONFIG_HOME"_s, trust);
  _process->setProcessEnvironment(environment);
  // Error names written to standard error then arrive through readyReadStandardOutput as well.
  _process->setProcessChannelMode(QProcess::MergedChannels);
  // The client goes with the session window's process, however that ends.
  vn::keepOnlyNamedDescriptors(*_process, {}, [] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  QObject::connect(_process.get(), &QProcess::readyReadStandardOutput, this, [this] {
    static const QRegularExpression name(u"ERR(?:CONNECT|INFO)_[A-Z_]+"_s);
    const QString output = QString::fromUtf8(_process->readAllStandardOutput().right(kOutputKeep));
    // Each match overwrites the one before, so the last name written is left for finished().
    for (auto it = name.globalMatch(output); it.hasNext();) _lastError = it.next().captured(0);
  });
  QObject::connect(_process.get(), &QProcess::finished, this, &RdpClient::finished);
  _process->start(_program, rdpClientArguments(_target));
  if (!_process->waitForStarted(5000)) {
    *error = _process->errorString();
    _process.reset();
    return false;
  }
  QByteArray input = rdpCredentialInput(credentials);
  _process->write(input);
  input.fill('\0');
  // Ends the client's input once the pending bytes are written, so it cannot wait for a further
  // answer.
  _process->closeWriteChannel();
  _watch.start();
  return true;
}

void RdpClient::stop() {
  _watch.stop();
  if (!_process) return;
  // Must be set before terminate(): waitForFinished() delivers the finished signal from inside
  // this function, and finished() stays silent only if it sees the flag.
  _stopping = true;
  if (_process->state() != QProcess::NotRunning) {
    _process->terminate();
    if (!_process->waitForFinished(kStopWaitMs)) {
      _process->kill();
      _process->waitForFinished(kStopWaitMs);
    }
  }
  _process.reset();
}

qint64 RdpClient::processId() const { return _process ? _process->processId() : 0; }

bool RdpClient::running() const { return _process && _process->state() != QProcess::NotRunning; }

bool RdpClient::raiseWindow() {
  if (_window == 0 || !_display || _display->connection == nullptr) return false;
  RdpDisplay& x = *_display;
  // Mapping brings a minimized window back; the message and the restacking below then ask for
  // focus and the top position.
  xcb_map_window(x.connection, _window);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = _window;
  event.type = x.atom("_NET_ACTIVE_WINDOW");
  event.data.data32[0] = 2;  // asked for by the user, through this program
  event.data.data32[1] = XCB_CURRENT_TIME;
  // The request goes to the root window with the substructure masks because that is where a window
  // manager listens for it.
  xcb_send_event(x.connection, 0, x.root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(x.connection, _window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  // None of the requests since the last atom lookup waits for a reply, so without the flush they
  // could stay in the output buffer.
  xcb_flush(x.connection);
  return true;
}

void RdpClient::follow() {
  if (!_process) return;
  if (!_display) _display = std::make_unique<RdpDisplay>();
  RdpDisplay& x = *_display;
  if (x.connection == nullptr) return;
  if (_window == 0) {
    // The client maps its window once the host has taken the login: that is the connection.
    const xcb_window_t window = x.windowOf(x.root, uint32_t(_process->processId()), x.atom("_NET_WM_PID"), 3);
    // The window can exist before it is shown. _window then stays 0 and the next tick searches
    // again.
    if (window == XCB_WINDOW_NONE || !x.viewable(window)) return;
    _window = window;
    _connected = true;
    Q_EMIT connected();
    return;
  }
  const std::vector<uint32_t> state = x.cardinals(_window, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
  const auto has = [&state](xcb_atom_t atom) {
    for (const uint32_t value : state) {
      if (value == atom) return true;
    }
    return false;
  };
  const std::vector<uint32_t> wmState = x.cardinals(_window, x.atom("WM_STATE"), x.atom("WM_STATE"));
  constexpr uint32_t kIconic = 3;
  // Window managers mark a minimized window in different ways, so either sign is enough: the
  // hidden state, or an iconic WM_STATE.
  const bool minimizedNow = has(x.atom("_NET_WM_STATE_HIDDEN")) || (!wmState.empty() && wmState.front() == kIconic);
  // A window stretched in one direction only is not maximized.
  const bool maximizedNow = has(x.atom("_NET_WM_STATE_MAXIMIZED_VERT")) && has(x.atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
  // Signals fire on the change, not on the state: readings of false, true, true, false, true emit
  // minimized() twice. Restoring a window emits nothing, but it arms the next signal.
  if (minimizedNow && !_wasMinimized) Q_EMIT minimized();
  if (maximizedNow && !_wasMaximized) Q_EMIT maximized();
  _wasMinimized = minimizedNow;
  _wasMaximized = maximizedNow;
}

void RdpClient::finished(int exitCode, QProcess::ExitStatus status) {
  _watch.stop();
  if (_stopping) return;
  // A window already shown goes with its client, however it ended.
  if (_connected) {
    Q_EMIT windowClosed();
    return;
  }
  // After a crash the exit code carries no meaning, so it is not looked up.
  Q_EMIT failed(status == QProcess::CrashExit ? u"ERRCONNECT_CLIENT_CRASHED"_s : rdpErrorName(exitCode, _lastError));
}

}  // namespace vn::plugins::vn_rdp
