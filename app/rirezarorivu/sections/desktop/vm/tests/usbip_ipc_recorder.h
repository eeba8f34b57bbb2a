#pragma once

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include "usbip_ipc_client.h"

namespace vn::test {

// The local service's USB-over-IP link as a test plays it: every call is one JSON line
// {"fn", "args"} in "usbip-ipc-calls.jsonl" of `folder`, and the helper's process id is scripted.
class UsbipIpcRecorder final : public UsbipIpcClient {
 public:
  explicit UsbipIpcRecorder(QString folder) : _path(QDir(folder).filePath(QStringLiteral("usbip-ipc-calls.jsonl"))) {}

  QCoro::Task<bool> start() override {
    record(QStringLiteral("start"), {});
    const bool answer = connected;
    co_return answer;
  }
  QCoro::Task<int> startPlugin(QJsonObject request, QString remoteId, QString executablePath) override {
    record(QStringLiteral("startPlugin"), QJsonArray{request, remoteId, executablePath});
    const int answer = processId;
    co_return answer;
  }
  QCoro::Task<int> stopPlugin(QString remoteId) override {
    record(QStringLiteral("stopPlugin"), QJsonArray{remoteId});
    co_return 0;
  }

  // The calls of `fn` read back from the log, oldest first.
  QList<QJsonArray> argsOf(const QString& fn) const {
    QList<QJsonArray> found;
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(QStringLiteral("fn")).toString() == fn) found << call.value(QStringLiteral("args")).toArray();
    }
    return found;
  }
  QStringList names() const {
    QStringList found;
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (!line.isEmpty()) found << QJsonDocument::fromJson(line).object().value(QStringLiteral("fn")).toString();
    }
    return found;
  }

  bool connected = true;
  int processId = 4242;

 private:
  void record(const QString& fn, const QJsonArray& args) {
    QFile file(_path);
    if (!file.open(QIODevice::Append)) return;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("fn"), fn}, {QStringLiteral("args"), args}}).toJson(QJsonDocument::Compact) + '\n');
  }
  QString _path;
};

}  // namespace vn::test
