// Fuzz entry of the window hub's reading of envelopes, on a real hub and its socket. Every input
// gets a fresh hub with sub-windows 1 and 2, whose engines are stand-ins that never connect: the
// harness connects for each and says hello with its secret. Byte 0: bit 0 picks the connection
// that carries the rest of the input (window 1's or window 2's); bit 1 has the main engine call
// window 1 first (call id 1 of a fresh hub), which window 1 never answers; bit 2 sends the rest
// in place of that connection's hello. The rest is raw bytes: length-prefixed CBOR frames.
//
// What must hold: a call is completed only by the window it was sent to (a reply on window 2's
// connection does not answer the call to window 1); what one connection sends never drops the
// other; and, under the sanitizers, no undefined behaviour such as a peer's double cast to an
// integer.

#include <QtCore/QByteArray>
#include <QtCore/QCborValue>
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtNetwork/QLocalSocket>

#include <qcoro/qcorotask.h>

#include <signal.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "cbor_frame.h"
#include "multi_window.h"
#include "multi_window_hub.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MultiWindowHub;

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "hub fuzz: %s\n", what);
    std::abort();
  }
}

QString dumpDir() { return qEnvironmentVariable("VN_HUB_FUZZ_DUMP"); }

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(100);
  }
  return true;
}

// Lets the hub read what was written and finish what that started.
void settle() {
  for (int round = 0; round < 10; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
}

QByteArray secretOf(qint64 windowId) {
  const QString path = dumpDir() + u"/launch-"_s + QString::number(windowId);
  check(spinUntil([&] { return QFile::exists(path); }, 5000), "the sub-window stand-in wrote no launch data");
  QFile file(path);
  check(file.open(QIODevice::ReadOnly), "launch data unreadable");
  const QList<QByteArray> lines = file.readAll().split('\n');
  check(lines.size() >= 2, "launch data without a secret");
  return QByteArray::fromHex(lines[1]);
}

struct CallOutcome {
  bool done = false;
  bool answered = false;
};

QCoro::Task<> callWindowOne(MultiWindowHub& hub, std::shared_ptr<CallOutcome> outcome) {
  try {
    auto call = hub.invokeMethod(1, u"ping"_s, QCborValue(QCborValue::Null));
    co_await call;
    outcome->answered = true;
  } catch (const std::exception&) {
  }
  outcome->done = true;
}

QCoro::Task<QCborValue> answerAtOnce(QString, QCborValue arguments, qint64) { co_return arguments; }

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The runtime folder of this process, "vn-hub-fuzz-<pid>" in the temporary folder. A run ended by
// a finding cannot remove its own, so each start removes those of processes that have ended.
struct RuntimeFolder {
  RuntimeFolder() {
    const QDir temp(QDir::tempPath());
    for (const QString& name : temp.entryList({u"vn-hub-fuzz-*"_s}, QDir::Dirs)) {
      bool ok = false;
      const qint64 pid = name.mid(12).toLongLong(&ok);
      if (ok && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) QDir(temp.filePath(name)).removeRecursively();
    }
    path = temp.filePath(u"vn-hub-fuzz-"_s + QString::number(QCoreApplication::applicationPid()));
    check(QDir().mkpath(path), "no runtime folder");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  ~RuntimeFolder() { QDir(path).removeRecursively(); }
  QString path;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static RuntimeFolder runtime;
  qputenv("VN_RUNTIME_DIR", runtime.path.toUtf8());
  qputenv("VN_HUB_FUZZ_DUMP", runtime.path.toUtf8());
  qunsetenv("VN_WINDOW_TEST_SEAM");
  static int argc = 1;
  static char name[] = "hub_envelope_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  qInstallMessageHandler(quiet);  // the hub's warnings about refused frames
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int target = data[0] & 1;
  const bool mainCalls = (data[0] & 2) != 0;
  const bool inPlaceOfHello = (data[0] & 4) != 0;
  const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));

  for (const QString& name : QDir(dumpDir()).entryList({u"launch-*"_s}, QDir::Files))
    QFile::remove(dumpDir() + u'/' + name);
  auto hub = std::make_unique<MultiWindowHub>();
  hub->setAppPath(QString::fromUtf8(HUB_FUZZ_PEER_PATH));
  QString error;
  check(hub->listen(&error), "the hub does not listen");
  hub->setMethodReceiver(answerAtOnce);
  QList<qint64> admitted;
  QObject::connect(hub.get(), &MultiWindowHub::windowConnected, [&admitted](qint64 id) { admitted.append(id); });
  const qint64 ids[2] = {QCoro::waitFor(hub->createWindow(u"{}"_s)), QCoro::waitFor(hub->createWindow(u"{}"_s))};
  check(ids[0] == 1 && ids[1] == 2, "unexpected window ids");

  QLocalSocket sockets[2];
  for (int i = 0; i < 2; ++i) {
    sockets[i].connectToServer(hub->address());
    check(sockets[i].waitForConnected(5000), "cannot connect to the hub");
    if (i == target && inPlaceOfHello) {
      sockets[i].write(rest);
    } else {
      sockets[i].write(vn::toolkit::encodeCborFrame(
          vn::toolkit::cborMap(u"k"_s, u"hello"_s, u"w"_s, ids[i], u"s"_s, secretOf(ids[i]))));
    }
    sockets[i].flush();
  }
  const int other = 1 - target;
  check(spinUntil([&] { return admitted.contains(ids[other]); }, 5000), "a true hello was refused");
  if (!inPlaceOfHello) check(spinUntil([&] { return admitted.contains(ids[target]); }, 5000), "a true hello was refused");

  auto outcome = std::make_shared<CallOutcome>();
  if (mainCalls) {
    callWindowOne(*hub, outcome);
    settle();
  }
  if (!inPlaceOfHello) {
    sockets[target].write(rest);
    sockets[target].flush();
  }
  settle();

  if (mainCalls && target == 1) check(!outcome->answered, "a reply from window 2 answered the call sent to window 1");
  check(sockets[other].state() == QLocalSocket::ConnectedState, "one connection's frames dropped the other");

  for (QLocalSocket& socket : sockets) socket.abort();
  // Closed connections fail the calls still waiting on them, so no coroutine outlives the hub.
  settle();
  if (mainCalls) check(spinUntil([&] { return outcome->done; }, 2000), "a call outlived its window's connection");
  hub.reset();
  return 0;
}
