#include "stack_rdp_server.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <cstdio>

#include "demo_data.h"
#include "demo_stack_paths.h"
#include "local_listeners.h"
#include "stack_supervisor.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

constexpr int kRdpReadyTimeoutMs = 20'000;

// A loopback port no one listens on now; the server binds it a moment later.
int freeLoopbackPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

bool accepts(int port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, quint16(port));
  const bool connected = socket.waitForConnected(500);
  socket.abort();
  return connected;
}

}  // namespace

std::optional<RdpAccount> readRdpAccount(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = u"no RDP account yet ("_s + path + u"): start the stack once"_s;
    return std::nullopt;
  }
  const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
  RdpAccount account{object.value(u"user"_s).toString(), object.value(u"password"_s).toString()};
  if (account.user.isEmpty() || account.password.isEmpty() || account.user.contains(u':')) {
    *error = path + u" holds no RDP user and password"_s;
    return std::nullopt;
  }
  return account;
}

std::optional<RdpAccount> ensureRdpAccount(const QString& path, QString* error) {
  if (QFile::exists(path)) return readRdpAccount(path, error);
  QByteArray random(24, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
  const RdpAccount account{QString::fromLatin1(kDemoRdpUser),
                           QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding |
                                                               QByteArray::OmitTrailingEquals))};
  const QJsonObject object{{u"user"_s, account.user}, {u"password"_s, account.password}};
  if (!writePrivateFile(path, QJsonDocument(object).toJson(QJsonDocument::Compact), error)) return std::nullopt;
  return account;
}

QByteArray rdpSamLine(const RdpAccount& account) {
  // The NT hash: MD4 of the password in UTF-16LE.
  QByteArray utf16;
  for (const QChar c : account.password) {
    utf16.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
  }
  return account.user.toUtf8() + ":::" + QCryptographicHash::hash(utf16, QCryptographicHash::Md4).toHex() + ":::\n";
}

bool StackSupervisor::startRdpServer(QString* error) {
  const QString shadow = QStandardPaths::findExecutable(u"freerdp-shadow-cli"_s);
  if (shadow.isEmpty()) {
    *error = u"the RDP server needs freerdp-shadow-cli (scripts/install-deps installs it)"_s;
    return false;
  }
  const auto account = ensureRdpAccount(_paths.rdpAccountFile(), error);
  if (!account) return false;
  const QString sam = _runtimeDir + u"/rdp-server.sam"_s;
  if (!writePrivateFile(sam, rdpSamLine(*account), error)) return false;
  // The certificate the server makes at its first start stays in the data folder, so a client that
  // trusted it once keeps trusting it across starts.
  if (!ensurePrivateFolder(_paths.rdpServerDir(), error)) return false;
  // Another stack's or test's server may take the probed port before this one binds it; only a
  // listener of this server counts, and a server that could not bind goes for another port.
  int port = 0;
  Child* server = nullptr;
  for (int attempt = 0; attempt < 5 && server == nullptr; ++attempt) {
    port = freeLoopbackPort();
    if (port == 0) {
      *error = u"no free loopback port for the RDP server"_s;
      return false;
    }
    Child* started = launch(u"rdp"_s, shadow,
                            {u"/bind-address:127.0.0.1"_s, u"/port:"_s + QString::number(port), u"+auth"_s,
                             u"/sec:nla"_s, u"/sam-file:"_s + sam},
                            error,
                            {{u"DISPLAY"_s, _display.value(u"display"_s).toString()},
                             {u"XAUTHORITY"_s, _display.value(u"xauthority"_s).toString()},
                             {u"XDG_CONFIG_HOME"_s, _paths.rdpServerDir()}});
    if (started == nullptr) return false;
    started->displayPart = true;
    const auto pid = pid_t(started->process->processId());
    QElapsedTimer waited;
    waited.start();
    // The wait for its end is what lets the process see that it ended, without an event loop.
    while (!(vn::local_listeners::listensOn(pid, quint16(port)) && accepts(port))) {
      if (started->process->waitForFinished(50)) break;
      if (waited.elapsed() > kRdpReadyTimeoutMs) {
        *error = u"the RDP server did not start: "_s + logTail(started->log);
        return false;
      }
    }
    if (started->process->state() != QProcess::NotRunning) {
      server = started;
    } else {
      *error = u"the RDP server did not start: "_s + logTail(started->log);
    }
  }
  if (server == nullptr) return false;
  _rdp = QJsonObject{{u"pid"_s, qint64(server->process->processId())},
                     {u"address"_s, QString(u"127.0.0.1:"_s + QString::number(port))},
                     {u"user"_s, account->user},
                     {u"log"_s, server->log}};
  std::fprintf(stderr, "demo stack: RDP server on 127.0.0.1:%d (PID %lld)\n", port, server->process->processId());
  return true;
}

}  // namespace vn::demo_stack
