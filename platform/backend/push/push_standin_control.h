#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QLocalServer>

#include <memory>

#include "push_standin_server.h"
#include "standin_call_log.h"

namespace vn::backend {

// The stand-in push server as a program: the server, its JSON-lines call log and the control
// socket through which a test scripts it. Everything listens on 127.0.0.1 or in `folder`.
class PushStandinControl final : public QObject {
  Q_OBJECT

 public:
  explicit PushStandinControl(QString folder, QObject* parent = nullptr);

  struct Options {
    bool tls = false;
    bool untrusted = false;  // TLS with the certificate of the root no one trusts
    quint16 port = 0;
    QString tlsFolder;  // the test CA and server certificates; empty: "<folder>/tls"
    // Greets every accepted channel with a "broker/Session" frame, as a push server does; the
    // tests that script each frame leave it off.
    bool sessionOnOpen = false;
  };
  // Opens the call log, makes the test CA when TLS is asked for, listens; false with `error` set.
  bool start(const Options& options, QString* error);
  // {"ready":true,"url","port","scheme","control","callLog","ca"}
  QJsonObject readyInfo() const;

  // One control command; the answer is {"ok":true,...} or {"ok":false,"error":...}.
  QJsonObject command(const QJsonObject& request);

  PushStandinServer& server() { return _server; }

 private:
  void onControlConnection();
  QJsonObject push(const QJsonObject& request);
  QJsonObject state() const;

  QString _folder;
  std::unique_ptr<StandinCallLog> _log;
  PushStandinServer _server;
  QLocalServer _control;
  QString _caPem;
};

}  // namespace vn::backend
