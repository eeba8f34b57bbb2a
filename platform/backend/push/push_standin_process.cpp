#include "push_standin_process.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QLocalSocket>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

PushStandinProcess::PushStandinProcess(const QString& program, const QString& folder, const QStringList& arguments) {
  _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  _process.start(program, QStringList{u"--dir"_s, folder} + arguments);
  if (!_process.waitForStarted(10000)) throw std::runtime_error("vn-push-standin did not start");
  while (!_process.canReadLine()) {
    if (!_process.waitForReadyRead(20000)) throw std::runtime_error("vn-push-standin did not get ready");
  }
  _ready = QJsonDocument::fromJson(_process.readLine()).object();
  if (!_ready.value(u"ready"_s).toBool()) throw std::runtime_error("vn-push-standin printed no ready line");
}

PushStandinProcess::~PushStandinProcess() {
  _process.terminate();
  if (!_process.waitForFinished(3000)) {
    _process.kill();
    _process.waitForFinished(3000);
  }
}

QJsonObject PushStandinProcess::tryCommand(const QJsonObject& request) {
  QLocalSocket socket;
  socket.connectToServer(controlPath());
  if (!socket.waitForConnected(5000)) throw std::runtime_error("cannot reach the push stand-in's control socket");
  socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(5000)) throw std::runtime_error("the push stand-in did not answer a command");
  }
  return QJsonDocument::fromJson(socket.readLine()).object();
}

QJsonObject PushStandinProcess::command(const QJsonObject& request) {
  const QJsonObject answer = tryCommand(request);
  if (!answer.value(u"ok"_s).toBool()) {
    throw std::runtime_error("push stand-in command " + request.value(u"cmd"_s).toString().toStdString() +
                             " failed: " + answer.value(u"error"_s).toString().toStdString());
  }
  return answer;
}

void PushStandinProcess::reset() { command({{u"cmd"_s, u"reset"_s}}); }

void PushStandinProcess::clearLog() { command({{u"cmd"_s, u"clearLog"_s}}); }

QJsonObject PushStandinProcess::state() { return command({{u"cmd"_s, u"state"_s}}); }

QList<QJsonObject> PushStandinProcess::calls() const {
  QList<QJsonObject> result;
  QFile file(_ready.value(u"callLog"_s).toString());
  if (!file.open(QIODevice::ReadOnly)) return result;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (!line.isEmpty()) result.append(QJsonDocument::fromJson(line).object());
  }
  return result;
}

QList<QJsonObject> PushStandinProcess::events(const QString& kind) const {
  QList<QJsonObject> result;
  const QList<QJsonObject> all = calls();
  for (const QJsonObject& entry : all) {
    if (entry.value(u"event"_s).toString() == kind) result.append(entry);
  }
  return result;
}

}  // namespace vn::backend
