#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QLocalServer>

#include <memory>

#include "standin_call_log.h"
#include "standin_listener.h"
#include "standin_routes.h"
#include "standin_rules.h"
#include "standin_secrets_qt.h"

namespace vn::backend {

// How one host of the stand-in listens.
enum class ListenMode { http, https, untrusted };

struct HostSetting {
  QString name;
  ListenMode mode = ListenMode::http;
  quint16 port = 0;  // 0: any free port
  QString certName;  // https only: serve a test-root certificate for this domain alone

  // "name", "name=https", "name=untrusted:18443", "name=https@api.vornic.invalid".
  static std::optional<HostSetting> parse(const QString& text, QString* error);
};

// The stand-in back end: the listeners of the configured hosts, the scripted rules, the call
// log and the control socket. Everything binds to 127.0.0.1 only.
class StandinServer final : public QObject {
  Q_OBJECT

 public:
  // `tlsFolder` holds the test CA and the server certificates (empty: "<folder>/tls").
  explicit StandinServer(QString folder, const StandinSetup& setup = {}, QString tlsFolder = {},
                         QObject* parent = nullptr);

  // Starts every listener and the control socket; false with `error` set on failure.
  bool start(const QList<HostSetting>& hosts, QString* error);
  // {"ready":true,"hosts":{name:{"port","scheme"}},"control","callLog","ca","untrustedCa"}
  QJsonObject readyInfo() const;

  // One control command; the answer is {"ok":true,...} or {"ok":false,"error":...}.
  QJsonObject command(const QJsonObject& request);

 private:
  StandinAnswer handle(const QString& host, bool tls, const QString& serverName,
                       const StandinRequest& request);
  StandinAnswer answerFor(const QString& host, bool tls, const QString& serverName,
                          const StandinRequest& request);
  // Keeps the secrets an answer hands out (tokens, codes, credentials), for the leak check of
  // the tests: {"cmd":"issuedSecrets"} lists them.
  void noteIssued(const StandinAnswer& answer);
  void onControlConnection();
  QHash<QString, quint16> listenerPorts() const;

  QString _folder;
  QString _tlsFolder;
  std::unique_ptr<StandinCallLog> _log;
  StandinRules _rules;
  StandinRoutes _routes;
  QList<StandinListener*> _listeners;
  QLocalServer _control;
  QString _caPem;
  QString _untrustedCaPem;
  QList<vn::standin_secrets::qt::NamedSecret> _issued;
};

}  // namespace vn::backend
