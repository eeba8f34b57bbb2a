/*
 * Brings up a demo stack as a set of child processes, one after another, and records where they
 * can be reached. Each child is launched with its output in a log file in a fresh runtime folder;
 * the caller then waits for a ready line in that log or for the socket files the child makes
 * there. What one child reports, such as its control address, is kept in a member and handed to
 * later ones, so the order of the starts matters. The lock is taken before all else, and a start
 * that fails halfway stops what it had begun.
 */
#include "stack_supervisor.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QSocketNotifier>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "stack_mcp_publish.h"
#include "stack_w8_firmware.h"
#include "stack_nabbit_publish.h"
#include "demo_data.h"
#include "stack_install_settings.h"
#include "stack_update_signing.h"
#include "standin_seed.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

constexpr int kReadyTimeoutMs = 60'000;  // the first start makes the test CA

// The account names of a seed, before its passwords exist; the full check follows once they do.
QStringList seedAccountNames(const QString& seedPath) {
  QFile file(seedPath);
  QStringList names;
  // An unreadable seed gives an empty list and no error here; prepareData loads the same path
  // again afterwards and fails there with a message.
  if (!file.open(QIODevice::ReadOnly)) return names;
  const QJsonArray accounts =
      QJsonDocument::fromJson(file.readAll()).object().value(u"accounts"_s).toArray();
  for (const QJsonValue& account : accounts) {
    const QString name = account.toObject().value(u"name"_s).toString();
    if (!name.isEmpty()) names.append(name);
  }
  return names;
}

}  // namespace

StackSupervisor::StackSupervisor(DemoStackPaths paths, std::optional<qint64> owner, QObject* parent)
    : QObject(parent), _paths(std::move(paths)), _owner(owner) {}

StackSupervisor::~StackSupervisor() {
  // The destructor stops the children only if no stop has begun, so the stack is not taken down
  // twice.
  if (!_stopping && !_children.isEmpty()) stop(u"supervisor ends"_s, 0);
  if (_ownerFd >= 0) ::close(_ownerFd);
}

bool StackSupervisor::start(QString* error) {
  // The lock comes first because prepareData deletes the runtime folders of other runs. Without
  // waiting, a second supervisor fails at once, and it returns before stop(), which would remove
  // the state file of the running stack.
  if (!_lock.take(_paths.supervisorLock(), false)) {
    *error = u"another demo stack is running in "_s + _paths.stateDir;
    return false;
  }
  _started = QDateTime::currentDateTime().toString(Qt::ISODate);
  // The first step that fails skips the rest, and the order carries data: the back end needs the
  // push server's addresses, the install settings and the publish steps need the back end's, and
  // the KVM box needs the remote display. The state file is written last, so it describes only a
  // stack whose parts all came up.
  const bool started = prepareData(error) && watchSignals(error) && watchOwner(error) &&
                       startPush(error) && startBackend(error) && writeInstallSettings(error) &&
                       publishMcpServer(_paths, _backend.value(u"control"_s).toString(), error) &&
                       publishW8Firmware(_paths, _backend.value(u"control"_s).toString(), error) &&
                       publishNabbit(_paths, _backend.value(u"control"_s).toString(), error) &&
                       startService(error) && startSshServer(error) && startRemoteDisplay(error) && startRdpServer(error) && startW8Box(error) &&
                       startBleDevices(error) &&
                       StackState::write(_paths, state(), error);
  if (!started) {
    stop(*error, 1);
    return false;
  }
  std::fprintf(stderr, "demo stack running in %s\n", qPrintable(_runtimeDir));
  return true;
}

bool StackSupervisor::prepareData(QString* error) {
  // Runtime folders of earlier stacks are the stack's own; their processes are gone (the lock).
  const QDir state(_paths.stateDir);
  for (const QString& old : state.entryList({u"run-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    QDir(state.filePath(old)).removeRecursively();
  }
  // mkdtemp replaces the six X in place, so it needs a writable buffer in the file system's
  // encoding; the folder name is read back from it below.
  QByteArray folder = QFile::encodeName(state.filePath(u"run-XXXXXX"_s));
  if (::mkdtemp(folder.data()) == nullptr) {
    *error = u"cannot make a runtime folder in "_s + _paths.stateDir;
    return false;
  }
  _runtimeDir = QFile::decodeName(folder);
  // The passwords must exist before the seed is loaded, as the load takes the secrets file along
  // with the seed. That is why only the bare account names are read at this point.
  if (!DemoData(_paths).prepare(seedAccountNames(_paths.seedPath), error)) return false;
  const auto seed = vn::backend::StandinSeed::load(_paths.seedPath, _paths.secretsFile(), error);
  if (!seed) return false;
  if (seed->deviceLoginInfo().isEmpty()) {
    *error = _paths.seedPath + u": the seed names no \"device\" for this PC"_s;
    return false;
  }
  _account = seed->deviceLoginInfo().value(u"account"_s).toString();
  // The seed's login info is copied and two fields are set on the copy. startService later passes
  // the file written from it to the service, so this must run before that step.
  _device = seed->deviceLoginInfo();
  _device.insert(u"curstatus"_s, 1);
  _device.insert(u"logintype"_s, 0);
  return writePrivateFile(_runtimeDir + u"/login-info.json"_s, QJsonDocument(_device).toJson(),
                          error);
}

StackSupervisor::Child* StackSupervisor::launch(const QString& name, const QString& program,
                                                const QStringList& arguments, QString* error,
                                                const QHash<QString, QString>& extraEnvironment) {
  if (!QFileInfo(program).isExecutable()) {
    *error = program + u" is not built (build the demo_stack target)"_s;
    return nullptr;
  }
  // The list of children owns this record, while the QProcess belongs to the supervisor as its
  // QObject parent. The two can therefore end at different times.
  auto child = std::make_shared<Child>();
  child->name = name;
  child->log = _runtimeDir + u'/' + name + u".out"_s;
  child->process = new QProcess(this);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"VN_RUNTIME_DIR"_s, _runtimeDir);
  // The stand-ins read the build's own settings beside them, whatever the caller points at.
  environment.remove(u"VN_INSTALL_SETTINGS"_s);
  // The extra variables go in last, so they win over inherited ones and over those set above.
  for (auto it = extraEnvironment.begin(); it != extraEnvironment.end(); ++it) environment.insert(it.key(), it.value());
  child->process->setProcessEnvironment(environment);
  child->process->setStandardInputFile(QProcess::nullDevice());
  // Standard output and error share one log file, so readyLine finds the ready line there and
  // logTail can quote an error message from either stream.
  child->process->setProcessChannelMode(QProcess::MergedChannels);
  child->process->setStandardOutputFile(child->log);
  child->process->setWorkingDirectory(_runtimeDir);
  // The id is taken before the fork, so the child can compare it with its actual parent; a
  // different parent means the supervisor has already gone.
  const pid_t supervisor = ::getpid();
  // This runs in the child between fork and exec, where only async-signal-safe calls are allowed:
  // no Qt calls, no allocation. The kernel ties the death signal to the thread that forked, so
  // launch must be called on a thread that lives as long as the supervisor.
  child->process->setChildProcessModifier([supervisor] {
    // The kernel ends the child when the supervisor ends, however it ends; a supervisor that
    // ended before this line ran is caught by the parent check.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != supervisor) ::_exit(1);
  });
  // A weak pointer keeps this handler from prolonging the record's life. Once the record is gone,
  // as after a failed launch, a late signal does nothing.
  connect(child->process, &QProcess::finished, this, [this, weak = std::weak_ptr<Child>(child)] {
    if (const auto alive = weak.lock()) onChildEnded(*alive);
  });
  child->process->start(program, arguments);
  if (!child->process->waitForStarted(10'000)) {
    *error = name + u" did not start: "_s + child->process->errorString();
    return nullptr;
  }
  // Only a process that did start enters the list, so a failed launch leaves no entry to stop.
  _children.append(child);
  // The caller gets a plain pointer that it does not own; it is valid as long as the entry stays
  // in the list.
  return child.get();
}

std::optional<QJsonObject> StackSupervisor::readyLine(const Child& child, QString* error) const {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < kReadyTimeoutMs) {
    // The log is opened and read from its beginning in each round. Lines that are not JSON parse
    // to an empty object and are passed over, so ordinary output may come before the ready line. A
    // line caught half written fails to parse and is read whole in a later round.
    QFile log(child.log);
    if (log.open(QIODevice::ReadOnly)) {
      while (!log.atEnd()) {
        const QJsonObject line = QJsonDocument::fromJson(log.readLine()).object();
        if (line.value(u"ready"_s).toBool()) return line;
      }
    }
    if (child.process->state() == QProcess::NotRunning) {
      *error = child.name + u" ended before it was ready: "_s + logTail(child.log);
      return std::nullopt;
    }
    QThread::msleep(20);
  }
  *error = child.name + u" was not ready within a minute: "_s + logTail(child.log);
  return std::nullopt;
}

bool StackSupervisor::startPush(QString* error) {
  const Child* push = launch(
      u"push"_s, _paths.program(u"vn-push-standin"_s),
      {u"--dir"_s, _runtimeDir + u"/push"_s, u"--tls"_s, u"--tls-dir"_s, _paths.tlsDir(),
       u"--session-on-open"_s},
      error);
  // A failed launch has already set `error`, so the null pointer only has to be kept away from
  // readyLine.
  const auto ready = push ? readyLine(*push, error) : std::nullopt;
  if (!ready) return false;
  // The addresses come from the ready line because the push server, not the supervisor, settles
  // them. The back end is given the url and control values.
  _push = {{u"pid"_s, push->process->processId()},
           {u"url"_s, ready->value(u"url"_s)},
           {u"control"_s, ready->value(u"control"_s)},
           {u"callLog"_s, ready->value(u"callLog"_s)},
           {u"log"_s, push->log}};
  return true;
}

bool StackSupervisor::startBackend(QString* error) {
  // The push server must be up by now, since its url and control address are among the arguments.
  const Child* backend =
      launch(u"backend"_s, _paths.program(u"vn-backend-standin"_s),
             {u"--dir"_s, _runtimeDir + u"/backend"_s, u"--tls-dir"_s, _paths.tlsDir(), u"--host"_s,
              u"api=https"_s, u"--host"_s, u"sa=http"_s, u"--seed"_s, _paths.seedPath, u"--secrets"_s, _paths.secretsFile(),
              u"--push-url"_s, _push.value(u"url"_s).toString(), u"--push-control"_s,
              _push.value(u"control"_s).toString(), u"--account-state"_s,
              _paths.accountState(), u"--token-domain-without-port"_s},
             error);
  const auto ready = backend ? readyLine(*backend, error) : std::nullopt;
  if (!ready) return false;
  const QString authority =
      u"127.0.0.1:"_s +
      QString::number(
          ready->value(u"hosts"_s).toObject().value(u"api"_s).toObject().value(u"port"_s).toInt());
  _backend = {{u"pid"_s, backend->process->processId()},
              {u"authority"_s, authority},
              {u"url"_s, QString(u"https://"_s + authority)},
              {u"ca"_s, ready->value(u"ca"_s)},
              {u"collector"_s,
               QString(u"http://127.0.0.1:"_s +
                       QString::number(ready->value(u"hosts"_s).toObject().value(u"sa"_s).toObject().value(u"port"_s).toInt()) +
                       u"/sa"_s)},
              {u"control"_s, ready->value(u"control"_s)},
              {u"callLog"_s, ready->value(u"callLog"_s)},
              {u"log"_s, backend->log}};
  return true;
}

bool StackSupervisor::writeInstallSettings(QString* error) {
  // The built settings serve as a template and are not changed; the adapted copy goes into the
  // runtime folder, which children know from VN_RUNTIME_DIR.
  QFile built(_paths.program(u"install-settings.ini"_s));
  if (!built.open(QIODevice::ReadOnly)) {
    *error = u"cannot read "_s + built.fileName();
    return false;
  }
  const auto signing = UpdateSigningKey::read(_paths.updateSigningKey(), error);
  if (!signing) return false;
  // The back end must be running, as its authority, CA and collector address go into the text. Of
  // the signing key only the public half is passed on.
  const QString text = stackInstallSettings(QString::fromUtf8(built.readAll()),
                                            _backend.value(u"authority"_s).toString(),
                                            _backend.value(u"ca"_s).toString(), signing->publicKeyHex(),
                                            _backend.value(u"collector"_s).toString());
  return writePrivateFile(_runtimeDir + u"/install-settings.ini"_s, text.toUtf8(), error);
}

bool StackSupervisor::startW8Box(QString* error) {
  const QString socket = _runtimeDir + u"/w8-box.sock"_s;
  // This program gets its paths through the environment and takes no arguments. The display values
  // are read now, so the remote display has to be started first.
  const Child* box = launch(u"w8box"_s, _paths.program(u"vn-w8-standin"_s), {}, error,
                            {{u"VN_W8_SOCKET"_s, socket},
                             {u"VN_W8_LOG"_s, _runtimeDir + u"/w8-box-calls.jsonl"_s},
                             // The box's HDMI input shows the remote display, as the live hosts do.
                             {u"VN_DEMO_REMOTE_DISPLAY"_s, _display.value(u"display"_s).toString()},
                             {u"VN_DEMO_REMOTE_XAUTHORITY"_s, _display.value(u"xauthority"_s).toString()}});
  if (!box) return false;
  QElapsedTimer waited;
  waited.start();
  // The socket file is the sign of readiness here, not a line in the log. The runtime folder is
  // new for each start, so a socket found in it cannot be left from an earlier run.
  while (!QFileInfo::exists(socket)) {
    if (box->process->state() == QProcess::NotRunning || waited.elapsed() > kReadyTimeoutMs) {
      *error = u"the KVM box did not come up: "_s + logTail(box->log);
      return false;
    }
    QThread::msleep(20);
  }
  return true;
}

// The Bluetooth radio and the smart sockets near it (vn-ble-ctl drives them).
bool StackSupervisor::startBleDevices(QString* error) {
  const QString socket = _runtimeDir + u"/ble-devices.sock"_s;
  const Child* radio = launch(u"ble"_s, _paths.program(u"vn-ble-standin"_s),
                              {u"--socket"_s, socket, u"--log"_s, _runtimeDir + u"/ble-devices-calls.jsonl"_s,
                               u"--backend-control"_s, _backend.value(u"control"_s).toString()},
                              error);
  if (!radio) return false;
  QElapsedTimer waited;
  waited.start();
  // The wait is for the control socket, whose name is the given one with a suffix:
  // "ble-devices.sock.ctl" for "ble-devices.sock".
  while (!QFileInfo::exists(socket + u".ctl"_s)) {
    if (radio->process->state() == QProcess::NotRunning || waited.elapsed() > kReadyTimeoutMs) {
      *error = u"the Bluetooth stand-in did not come up: "_s + logTail(radio->log);
      return false;
    }
    QThread::msleep(20);
  }
  return true;
}

bool StackSupervisor::startService(QString* error) {
  const Child* service = launch(u"service"_s, _paths.program(u"Tarvel"_s),
                                {u"--config"_s, _paths.serviceConfig(), u"--login-info"_s,
                                 _runtimeDir + u"/login-info.json"_s,
                                 // The USB endpoint lists this PC's devices and the demo ones.
                                 u"--usbip-sysfs"_s, u"/sys/bus/usb/devices"_s, u"--usbip-devices"_s,
                                 _paths.program(u"seed/usbip-devices.json"_s)},
                                error);
  if (!service) return false;
  // Ready once its endpoints and control socket are there.
  QElapsedTimer waited;
  waited.start();
  const QDir runtime(_runtimeDir);
  // All three entries must be there, in whatever order they appear; the names are relative to the
  // runtime folder.
  while (!(runtime.exists(u"16308"_s) && runtime.exists(u"16309"_s) &&
           runtime.exists(u"service-ctl.sock"_s))) {
    if (service->process->state() == QProcess::NotRunning || waited.elapsed() > kReadyTimeoutMs) {
      *error = u"the service did not come up: "_s + logTail(service->log);
      return false;
    }
    QThread::msleep(20);
  }
  return true;
}

QString StackSupervisor::logTail(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return u"(no output)"_s;
  // Trimming drops the final newline, so "a\nb\n" yields "b" and not an empty piece. An empty log
  // still splits into one empty element, which is why the last line is tested as well as the list.
  const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
  return lines.isEmpty() || lines.last().isEmpty() ? u"(no output)"_s
                                                   : QString::fromUtf8(lines.last());
}

}  // namespace vn::demo_stack
