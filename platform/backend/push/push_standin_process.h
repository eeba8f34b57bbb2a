#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace vn::backend {

// A running vn-push-standin for a test, stopped when this object goes. Commands and log reads
// are synchronous; they talk to another process, so they never wait on this thread's event loop
// (the app side under test keeps running between them).
class PushStandinProcess {
 public:
  // `arguments` beyond --dir, e.g. {"--tls"}. Throws std::runtime_error when it does not start.
  PushStandinProcess(const QString& program, const QString& folder, const QStringList& arguments = {});
  ~PushStandinProcess();
  PushStandinProcess(const PushStandinProcess&) = delete;
  PushStandinProcess& operator=(const PushStandinProcess&) = delete;

  QString url() const { return _ready.value(QStringLiteral("url")).toString(); }
  QString caPem() const { return _ready.value(QStringLiteral("ca")).toString(); }
  QString controlPath() const { return _ready.value(QStringLiteral("control")).toString(); }

  // Sends a command and returns the answer; throws when the answer is not ok.
  QJsonObject command(const QJsonObject& request);
  // The answer to a command whether ok or not.
  QJsonObject tryCommand(const QJsonObject& request);
  void reset();
  void clearLog();
  QJsonObject state();
  bool hasClient() { return state().value(QStringLiteral("hasClient")).toBool(); }

  // Every entry logged so far, or those of one event kind ("upgrade", "received", ...).
  QList<QJsonObject> calls() const;
  QList<QJsonObject> events(const QString& kind) const;

 private:
  QProcess _process;
  QJsonObject _ready;
};

}  // namespace vn::backend
