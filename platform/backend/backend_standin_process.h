#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace vn::backend {

// A running vn-backend-standin for a test: started with the given hosts in `folder`, stopped
// when this object goes. Control commands and log reads are synchronous; they talk to another
// process, so they never wait on this thread's event loop.
class BackendStandinProcess {
 public:
  // `hosts` as the program's --host values, `extra` further arguments (--seed, ...). Throws
  // std::runtime_error when it does not start.
  BackendStandinProcess(const QString& program, const QString& folder, const QStringList& hosts,
                        const QStringList& extra = {});
  ~BackendStandinProcess();
  BackendStandinProcess(const BackendStandinProcess&) = delete;
  BackendStandinProcess& operator=(const BackendStandinProcess&) = delete;

  quint16 port(const QString& host) const;
  // "127.0.0.1:<port>".
  QString authority(const QString& host) const;
  QString caPem() const { return _ready.value(QStringLiteral("ca")).toString(); }
  // The control socket that vn-backend-ctl --socket takes.
  QString controlSocket() const { return _ready.value(QStringLiteral("control")).toString(); }
  QString untrustedCaPem() const { return _ready.value(QStringLiteral("untrustedCa")).toString(); }

  // Sends a command and returns the answer; throws when the answer is not ok.
  QJsonObject command(const QJsonObject& request);
  void script(const QJsonObject& rule);
  void reset();
  void clearLog();
  // Every call logged so far.
  QList<QJsonObject> calls() const;

 private:
  QProcess _process;
  QJsonObject _ready;
};

}  // namespace vn::backend
