#include "standin_server.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QLocalSocket>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>

#include "standin_secrets.h"
#include "standin_test_ca.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {
namespace {

std::optional<QSslConfiguration> serverTls(const QString& certPath, const QString& keyPath,
                                           QString* error) {
  QFile certFile(certPath);
  QFile keyFile(keyPath);
  if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
    *error = u"cannot read the server certificate"_s;
    return std::nullopt;
  }
  const QSslCertificate cert(certFile.readAll(), QSsl::Pem);
  const QSslKey key(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
  if (cert.isNull() || key.isNull()) {
    *error = u"bad server certificate or key"_s;
    return std::nullopt;
  }
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setLocalCertificate(cert);
  config.setPrivateKey(key);
  config.setPeerVerifyMode(QSslSocket::VerifyNone);
  return config;
}

QByteArray bodyBytes(const QJsonValue& body) {
  if (body.isObject()) {
    return QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
  }
  if (body.isArray()) {
    return QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
  }
  if (body.isString()) {
    return body.toString().toUtf8();
  }
  if (body.isUndefined() || body.isNull()) {
    return "{}";
  }
  // numbers and booleans as their JSON text
  const QByteArray array = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}

}  // namespace

std::optional<HostSetting> HostSetting::parse(const QString& text, QString* error) {
  HostSetting setting;
  const qsizetype eq = text.indexOf(u'=');
  setting.name = eq < 0 ? text : text.left(eq);
  QString rest = eq < 0 ? QString() : text.mid(eq + 1);
  if (setting.name.isEmpty()) {
    *error = u"host without a name: "_s + text;
    return std::nullopt;
  }
  const qsizetype colon = rest.indexOf(u':');
  if (colon >= 0) {
    bool ok = false;
    const uint port = rest.mid(colon + 1).toUInt(&ok);
    if (!ok || port > 65535) {
      *error = u"bad port in "_s + text;
      return std::nullopt;
    }
    setting.port = static_cast<quint16>(port);
    rest = rest.left(colon);
  }
  const qsizetype at = rest.indexOf(u'@');
  if (at >= 0) {
    setting.certName = rest.mid(at + 1);
    rest = rest.left(at);
    if (setting.certName.isEmpty() || rest != u"https"_s) {
      *error = u"a certificate name needs https: "_s + text;
      return std::nullopt;
    }
  }
  if (rest.isEmpty() || rest == u"http"_s) {
    setting.mode = ListenMode::http;
  } else if (rest == u"https"_s) {
    setting.mode = ListenMode::https;
  } else if (rest == u"untrusted"_s) {
    setting.mode = ListenMode::untrusted;
  } else {
    *error = u"unknown mode in "_s + text;
    return std::nullopt;
  }
  return setting;
}

StandinServer::StandinServer(QString folder, const StandinSetup& setup, QString tlsFolder,
                             QObject* parent)
    : QObject(parent),
      _folder(std::move(folder)),
      _tlsFolder(tlsFolder.isEmpty() ? _folder + u"/tls"_s : std::move(tlsFolder)) {
  registerBuiltinRoutes(_routes, setup);
}

bool StandinServer::start(const QList<HostSetting>& hosts, QString* error) {
  if (!QDir().mkpath(_folder)) {
    *error = u"cannot create "_s + _folder;
    return false;
  }
  _log = std::make_unique<StandinCallLog>(_folder + u"/calls.jsonl"_s);
  if (!_log->isOpen()) {
    *error = u"cannot open the call log"_s;
    return false;
  }
  bool needTls = false;
  for (const HostSetting& host : hosts) {
    needTls = needTls || host.mode != ListenMode::http;
  }
  StandinTestCa ca(_tlsFolder);
  if (needTls) {
    if (!ca.ensure(error)) {
      return false;
    }
    _caPem = ca.caPem();
    _untrustedCaPem = ca.untrustedCaPem();
  }
  for (const HostSetting& host : hosts) {
    std::optional<QSslConfiguration> tls;
    if (!host.certName.isEmpty()) {
      if (!ca.ensureNamed(host.certName, error)) {
        return false;
      }
      tls = serverTls(ca.namedCert(host.certName), ca.namedKey(host.certName), error);
      if (!tls) {
        return false;
      }
    } else if (host.mode != ListenMode::http) {
      const bool untrusted = host.mode == ListenMode::untrusted;
      tls = serverTls(ca.serverCert(untrusted), ca.serverKey(untrusted), error);
      if (!tls) {
        return false;
      }
    }
    const bool isTls = tls.has_value();
    auto* listener = new StandinListener(
        host.name, std::move(tls),
        [this, name = host.name, isTls](const StandinRequest& request, const QString& sni) {
          return handle(name, isTls, sni, request);
        },
        this);
    if (!listener->listen(QHostAddress::LocalHost, host.port)) {
      *error = u"cannot listen for "_s + host.name + u": "_s + listener->errorString();
      return false;
    }
    _listeners.append(listener);
  }
  const QString controlPath = _folder + u"/control.sock"_s;
  QLocalServer::removeServer(controlPath);
  _control.setSocketOptions(QLocalServer::UserAccessOption);
  if (!_control.listen(controlPath)) {
    *error = u"cannot open the control socket: "_s + _control.errorString();
    return false;
  }
  connect(&_control, &QLocalServer::newConnection, this, &StandinServer::onControlConnection);
  return true;
}

QJsonObject StandinServer::readyInfo() const {
  QJsonObject hosts;
  for (const StandinListener* listener : _listeners) {
    hosts.insert(listener->name(),
                 QJsonObject{{u"port"_s, listener->serverPort()},
                             {u"scheme"_s, listener->isTls() ? u"https"_s : u"http"_s}});
  }
  return {{u"ready"_s, true},
          {u"hosts"_s, hosts},
          {u"control"_s, _control.fullServerName()},
          {u"callLog"_s, QString(_folder + u"/calls.jsonl"_s)},
          {u"ca"_s, _caPem},
          {u"untrustedCa"_s, _untrustedCaPem}};
}

StandinAnswer StandinServer::handle(const QString& host, bool tls, const QString& serverName,
                                    const StandinRequest& request) {
  StandinAnswer answer = answerFor(host, tls, serverName, request);
  noteIssued(answer);
  return answer;
}

void StandinServer::noteIssued(const StandinAnswer& answer) {
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parseError);
  if (parseError.error != QJsonParseError::NoError) return;
  const QJsonValue body = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
  for (const vn::standin_secrets::qt::NamedSecret& secret : vn::standin_secrets::qt::secretsIn(body)) {
    if (secret.value.size() < qsizetype(vn::standin_secrets::kShortestIssuedSecret) || _issued.contains(secret)) {
      continue;
    }
    _issued.append(secret);
    vn::standin_secrets::qt::reportIssued(secret.name, secret.value);
  }
}

StandinAnswer StandinServer::answerFor(const QString& host, bool tls, const QString& serverName,
                                       const StandinRequest& request) {
  QJsonObject headers;
  for (const auto& [name, value] : request.headers) {
    headers.insert(name, StandinCallLog::isSecretHeader(name) ? StandinCallLog::secretDigest(value)
                                                              : value);
  }
  // A secret this back end handed out and the app sends back in a query (a host key) is logged
  // as its digest, as header and body secrets are.
  QString query = request.query;
  for (const vn::standin_secrets::qt::NamedSecret& secret : std::as_const(_issued)) {
    if (!secret.value.isEmpty() && query.contains(secret.value)) {
      query.replace(secret.value, StandinCallLog::secretDigest(secret.value));
    }
  }
  const auto rule =
      _rules.take(host, request.method, request.path, standinFormFields(request.body, request.query));
  QJsonObject entry{{u"host"_s, host},
                    {u"method"_s, request.method},
                    {u"path"_s, request.path},
                    {u"query"_s, query},
                    {u"headers"_s, headers},
                    {u"tls"_s, tls},
                    {u"serverName"_s, serverName}};
  if (rule && !rule->logBody) {
    entry.insert(u"body"_s, QString());
    entry.insert(u"bodyBytes"_s, request.body.size());
  } else {
    // A file-transfer record carries no secret, and its key order is what a test reads.
    entry.insert(u"body"_s, request.path == u"/vnct"_s ? QString::fromUtf8(request.body)
                                                      : StandinCallLog::maskBody(request.body));
  }
  _log->append(entry);

  StandinAnswer answer;
  if (!rule) {
    if (auto routed = _routes.handle({host, serverName, request, *_log, _folder, listenerPorts()})) {
      return *routed;
    }
    answer.body = QJsonDocument(QJsonObject{{u"path"_s, request.path},
                                            {u"method"_s, request.method},
                                            {u"query"_s, request.query}})
                      .toJson(QJsonDocument::Compact);
    return answer;
  }
  answer.delayMs = rule->delayMs;
  answer.close = rule->close;
  for (auto it = rule->headers.begin(); it != rule->headers.end(); ++it) {
    answer.headers.append({it.key(), it.value().toString()});
  }
  if (!rule->etag.isEmpty()) {
    answer.headers.append({u"etag"_s, rule->etag});
    if (request.header(u"if-none-match"_s) == rule->etag) {
      answer.status = 304;
      return answer;
    }
  }
  answer.status = rule->status;
  answer.body = bodyBytes(rule->body);
  return answer;
}

QJsonObject StandinServer::command(const QJsonObject& request) {
  const QString cmd = request.value(u"cmd"_s).toString();
  if (cmd == u"ping"_s) {
    return {{u"ok"_s, true}};
  }
  if (cmd == u"script"_s) {
    QString error;
    auto rule = StandinRule::fromJson(request.value(u"rule"_s).toObject(), &error);
    if (!rule) {
      return {{u"ok"_s, false}, {u"error"_s, error}};
    }
    _rules.add(std::move(*rule));
    return {{u"ok"_s, true}};
  }
  if (cmd == u"reset"_s) {
    _rules.clear();
    _routes.reset();
    return {{u"ok"_s, true}};
  }
  if (cmd == u"clearLog"_s) {
    _log->clear();
    return {{u"ok"_s, true}};
  }
  if (cmd == u"issuedSecrets"_s) {
    QJsonArray secrets;
    for (const vn::standin_secrets::qt::NamedSecret& secret : _issued) {
      secrets.append(QJsonObject{{u"kind"_s, secret.name}, {u"value"_s, secret.value}});
    }
    return {{u"ok"_s, true}, {u"secrets"_s, secrets}};
  }
  if (cmd == u"info"_s) {
    QJsonObject info = readyInfo();
    info.insert(u"ok"_s, true);
    return info;
  }
  if (auto answer = _routes.command(request, listenerPorts())) {
    // A token a command issues (account.issue) is the stack's as much as one a route hands out.
    noteIssued(StandinAnswer{200, {}, QJsonDocument(*answer).toJson(QJsonDocument::Compact)});
    return *answer;
  }
  return {{u"ok"_s, false}, {u"error"_s, QString(u"unknown command: "_s + cmd)}};
}

QHash<QString, quint16> StandinServer::listenerPorts() const {
  QHash<QString, quint16> ports;
  for (const StandinListener* listener : _listeners) {
    ports.insert(listener->name(), listener->serverPort());
  }
  return ports;
}

void StandinServer::onControlConnection() {
  while (QLocalSocket* socket = _control.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        if (line.isEmpty()) {
          continue;
        }
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
        const QJsonObject answer =
            document.isObject()
                ? command(document.object())
                : QJsonObject{{u"ok"_s, false}, {u"error"_s, u"not a JSON object"_s}};
        socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
      }
    });
  }
}

}  // namespace vn::backend
