#include "backend_standin_process.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QLocalSocket>

#include <csignal>
#include <stdexcept>

#include <sys/prctl.h>

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

BackendStandinProcess::BackendStandinProcess(const QString& program, const QString& folder,
                                             const QStringList& hosts, const QStringList& extra) {
  QStringList arguments{u"--dir"_s, folder};
  for (const QString& host : hosts) {
    arguments << u"--host"_s << host;
  }
  arguments << extra;
  _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // A starter that is killed (a scene program, say) takes its back end with it: an orphan would
  // keep the test's error channel open.
  _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  _process.start(program, arguments);
  if (!_process.waitForStarted(10000)) {
    throw std::runtime_error("vn-backend-standin did not start");
  }
  while (!_process.canReadLine()) {
    if (!_process.waitForReadyRead(20000)) {
      throw std::runtime_error("vn-backend-standin did not get ready");
    }
  }
  _ready = QJsonDocument::fromJson(_process.readLine()).object();
  if (!_ready.value(u"ready"_s).toBool()) {
    throw std::runtime_error("vn-backend-standin printed no ready line");
  }
}

BackendStandinProcess::~BackendStandinProcess() {
  _process.terminate();
  if (!_process.waitForFinished(3000)) {
    _process.kill();
    _process.waitForFinished(3000);
  }
}

quint16 BackendStandinProcess::port(const QString& host) const {
  return static_cast<quint16>(
      _ready.value(u"hosts"_s).toObject().value(host).toObject().value(u"port"_s).toInt());
}

QString BackendStandinProcess::authority(const QString& host) const {
  return u"127.0.0.1:"_s + QString::number(port(host));
}

QJsonObject BackendStandinProcess::command(const QJsonObject& request) {
  QLocalSocket socket;
  socket.connectToServer(_ready.value(u"control"_s).toString());
  if (!socket.waitForConnected(5000)) {
    throw std::runtime_error("cannot reach the stand-in's control socket");
  }
  socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(5000)) {
      throw std::runtime_error("the stand-in did not answer a command");
    }
  }
  const QJsonObject answer = QJsonDocument::fromJson(socket.readLine()).object();
  if (!answer.value(u"ok"_s).toBool()) {
    throw std::runtime_error("stand-in command failed: " +
                             answer.value(u"error"_s).toString().toStdString());
  }
  return answer;
}

void BackendStandinProcess::script(const QJsonObject& rule) {
  command({{u"cmd"_s, u"script"_s}, {u"rule"_s, rule}});
}

void BackendStandinProcess::reset() { command({{u"cmd"_s, u"reset"_s}}); }

void BackendStandinProcess::clearLog() { command({{u"cmd"_s, u"clearLog"_s}}); }

QList<QJsonObject> BackendStandinProcess::calls() const {
  QList<QJsonObject> result;
  QFile file(_ready.value(u"callLog"_s).toString());
  if (!file.open(QIODevice::ReadOnly)) {
    return result;
  }
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (!line.isEmpty()) {
      result.append(QJsonDocument::fromJson(line).object());
    }
  }
  return result;
}

}  // namespace vn::backend
