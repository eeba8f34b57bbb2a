// The companion agent's stand-in, built under the name the app installs and starts. It reads the
// seven arguments the app passes ("--auth-token" names the file that holds the start's token),
// logs its command line and the decoded "--data" as JSON lines, holds its HTTP and gateway ports
// and serves the app's link on 127.0.0.1 at "--ws-port": an upgrade whose "authorization" is not
// the token of its start is refused with 401, and one that comes while a link is up with 409, so
// nobody takes over the app's link. It logs every
// message, answers requests with {"success":true} and shows a small window when it starts and on
// "window::show". `vn-nabbit-ctl` drives it through a local socket in its data folder.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the log shows of an access token: a short digest, enough to tell tokens apart.
QString maskedToken(const QString& token) {
  return u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// Where the agent keeps its data: "nabbit" under APPDATA, else under the user's data folder, the
// place the app gives APPDATA where that variable is not set (and removes on an uninstall).
QString dataFolder() {
  QString appData = qEnvironmentVariable("APPDATA");
  if (appData.isEmpty()) appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString folder = appData + u"/nabbit"_s;
  QDir().mkpath(folder);
  return QDir(folder).absolutePath();
}

class Agent : public QObject {
 public:
  Agent(QString token, int wsPort, QString folder) : _token(std::move(token)), _folder(std::move(folder)) {
    _log.setFileName(_folder + u"/nabbit-standin.jsonl"_s);
    _log.open(QIODevice::WriteOnly | QIODevice::Append);
    _sockets.setMaxPendingConnections(8);
    QObject::connect(&_upgrades, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = _upgrades.nextPendingConnection()) waitForUpgrade(socket);
    });
    QObject::connect(&_sockets, &QWebSocketServer::newConnection, this, [this] {
      while (QWebSocket* socket = _sockets.nextPendingConnection()) adopt(socket);
    });
    // An agent whose link never comes up, for the app's reconnects.
    _listening = qEnvironmentVariableIsSet("VN_NABBIT_STANDIN_NO_LINK") ||
                 _upgrades.listen(QHostAddress::LocalHost, static_cast<quint16>(wsPort));
    QFile::remove(_folder + u"/ctl.sock"_s);
    _control.listen(_folder + u"/ctl.sock"_s);
    QObject::connect(&_control, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* socket = _control.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
          while (socket->canReadLine()) {
            const QJsonObject command = QJsonDocument::fromJson(socket->readLine()).object();
            const QString error = control(command, socket);
            if (!error.isEmpty()) {
              socket->write(QJsonDocument(QJsonObject{{u"ok"_s, false}, {u"error"_s, error}}).toJson(QJsonDocument::Compact) + "\n");
            }
          }
        });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  bool listening() const { return _listening; }

  void log(const QJsonObject& entry) {
    QJsonObject line = entry;
    line.insert(u"at"_s, QDateTime::currentMSecsSinceEpoch());
    _log.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + "\n");
    _log.flush();
  }

 private:
  // Reads the upgrade's head without taking it, so the WebSocket server can still read it.
  void waitForUpgrade(QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
      const QByteArray head = socket->peek(64 * 1024);
      if (!head.contains("\r\n\r\n")) return;
      socket->disconnect(this);
      QByteArray authorization;
      for (const QByteArray& line : head.left(head.indexOf("\r\n\r\n")).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "authorization") authorization = line.mid(colon + 1).trimmed();
      }
      if (_link && authorization == _token.toUtf8()) {
        log({{u"upgrade"_s, u"refused"_s}, {u"reason"_s, u"a link is up"_s}});
        socket->write("HTTP/1.1 409 Conflict\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return;
      }
      if (_refuse || _token.isEmpty() || authorization != _token.toUtf8()) {
        log({{u"upgrade"_s, u"refused"_s}, {u"authorization_matches"_s, authorization == _token.toUtf8()}});
        socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return;
      }
      _sockets.handleConnection(socket);
    });
  }

  void adopt(QWebSocket* socket) {
    // Two upgrades in flight at once: the first one adopted keeps the link.
    if (_link) {
      log({{u"upgrade"_s, u"refused"_s}, {u"reason"_s, u"a link is up"_s}});
      socket->close(QWebSocketProtocol::CloseCodePolicyViolated, u"a link is up"_s);
      socket->deleteLater();
      return;
    }
    log({{u"upgrade"_s, u"accepted"_s}, {u"extensions"_s, socket->request().rawHeader("Sec-WebSocket-Extensions").isEmpty() ? u""_s : QString::fromUtf8(socket->request().rawHeader("Sec-WebSocket-Extensions"))},
         {u"protocol"_s, QString::fromUtf8(socket->request().rawHeader("Sec-WebSocket-Protocol"))}});
    _link = socket;
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
      const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
      // The account's access token is a secret the agent must not write down: its log holds a
      // digest in its place, in the parsed message and in the frame's text alike.
      QJsonObject logged = message;
      QString loggedText = text;
      QJsonObject payload = message.value(u"payload"_s).toObject();
      const QString secret = payload.value(u"token"_s).toString();
      if (!secret.isEmpty()) {
        payload.insert(u"token"_s, maskedToken(secret));
        logged.insert(u"payload"_s, payload);
        loggedText.replace(u'"' + secret + u'"', u'"' + maskedToken(secret) + u'"');
      }
      log({{u"received"_s, logged}, {u"raw"_s, loggedText}});
      const QString type = message.value(u"type"_s).toString();
      const QString action = message.value(u"action"_s).toString();
      if (type == u"request"_s) {
        if (action == u"window::show"_s) showWindow(u"shown"_s);
        send(socket, message.value(u"event_id"_s).toString(), u"response"_s, action, {{u"success"_s, true}});
      } else if (type == u"response"_s) {
        const auto waiting = _waiting.find(message.value(u"event_id"_s).toString());
        if (waiting != _waiting.end()) {
          const auto answered = waiting.value();
          _waiting.erase(waiting);
          answered(message.value(u"payload"_s).toObject());
        }
      }
    });
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] {
      log({{u"link"_s, u"closed"_s}});
      if (_link == socket) _link = nullptr;
      socket->deleteLater();
    });
  }

  void send(QWebSocket* socket, const QString& id, const QString& type, const QString& action, const QJsonObject& payload) {
    const QJsonObject message{{u"event_id"_s, id}, {u"type"_s, type}, {u"action"_s, action}, {u"payload"_s, payload}};
    log({{u"sent"_s, message}});
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
  }

  QString newId() {
    return QString::number(QDateTime::currentMSecsSinceEpoch()) + u"-"_s + QString::number(++_sent);
  }

 public:
  // Opened by its start, as the agent opens for the user who asked for it, and again on
  // "window::show"; `why` says which in the log.
  void showWindow(const QString& why) {
    if (!_window) {
      _window = std::make_unique<QLabel>(u"Nabbit"_s);
      _window->setWindowTitle(u"Nabbit"_s);
      _window->resize(320, 200);
    }
    _window->show();
    _window->raise();
    log({{u"window"_s, why}});
  }

 private:
  // One command of the control tool; an error text when it cannot be done.
  QString control(const QJsonObject& command, QLocalSocket* reply) {
    const QString cmd = command.value(u"cmd"_s).toString();
    const auto done = [reply](const QJsonObject& result) {
      QJsonObject answer = result;
      answer.insert(u"ok"_s, true);
      reply->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + "\n");
      reply->flush();
    };
    if (cmd == u"exit"_s) {
      done({});
      reply->waitForBytesWritten(1000);
      const int code = command.value(u"code"_s).toInt();
      log({{u"exit"_s, code}});
      QTimer::singleShot(0, [code] { QCoreApplication::exit(code); });
      return {};
    }
    if (cmd == u"refuse"_s) {
      _refuse = command.value(u"on"_s).toBool(true);
      done({});
      return {};
    }
    if (!_link) return u"no link is open"_s;
    if (cmd == u"close"_s) {
      _link->close();
      done({});
      return {};
    }
    if (cmd == u"token-expired"_s) {
      send(_link, newId(), u"event"_s, u"identity::token-expired"_s, {});
      done({});
      return {};
    }
    if (cmd == u"toolsvr-start"_s || cmd == u"toolsvr-shutdown"_s) {
      const QString id = newId();
      const bool start = cmd == u"toolsvr-start"_s;
      const QString config = command.value(u"config"_s).toString();
      _waiting.insert(id, [this, done, start, config](const QJsonObject& payload) {
        if (!start || !payload.contains(u"http_port"_s)) {
          done({{u"answer"_s, payload}});
          return;
        }
        hello(payload, config, done);
      });
      send(_link, id, u"request"_s, start ? u"toolsvr::start"_s : u"toolsvr::shutdown"_s, {});
      return {};
    }
    return u"unknown command: "_s + cmd;
  }

  // GET "/hello" on the answered port with the token of the agent tool server's file. The server
  // may still be binding its port when its answer arrives: a refused connection is tried again.
  void hello(const QJsonObject& payload, const QString& config, const std::function<void(QJsonObject)>& done,
             int attempt = 0) {
    QFile file(config);
    QString token;
    if (file.open(QIODevice::ReadOnly)) token = QJsonDocument::fromJson(file.readAll()).object().value(u"api_token"_s).toString();
    QNetworkRequest request(QUrl(u"http://127.0.0.1:"_s + QString::number(payload.value(u"http_port"_s).toInt()) + u"/hello"_s));
    request.setRawHeader("x-ca-api-token", token.toUtf8());
    QNetworkReply* answer = _http.get(request);
    QObject::connect(answer, &QNetworkReply::finished, this, [this, answer, payload, done, config, attempt] {
      answer->deleteLater();
      if (answer->error() == QNetworkReply::ConnectionRefusedError && attempt < 50) {
        QTimer::singleShot(100, this, [this, payload, config, done, attempt] { hello(payload, config, done, attempt + 1); });
        return;
      }
      const QJsonObject result{{u"answer"_s, payload},
                               {u"hello_status"_s, answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()},
                               {u"hello_body"_s, QString::fromUtf8(answer->readAll())}};
      log({{u"hello"_s, result}});
      done(result);
    });
  }

  QString _token;
  QString _folder;
  QFile _log;
  QTcpServer _upgrades;
  QWebSocketServer _sockets{u"nabbit"_s, QWebSocketServer::NonSecureMode};
  QLocalServer _control;
  QWebSocket* _link = nullptr;
  bool _listening = false;
  bool _refuse = false;
  quint64 _sent = 0;
  QHash<QString, std::function<void(QJsonObject)>> _waiting;
  QNetworkAccessManager _http;
  std::unique_ptr<QLabel> _window;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  const QStringList names{u"theme"_s, u"lang"_s, u"http-port"_s, u"ws-port"_s, u"gateway-port"_s, u"auth-token"_s, u"data"_s};
  for (const QString& name : names) parser.addOption(QCommandLineOption(name, name, u"value"_s));
  parser.process(app);
  const QString folder = dataFolder();
  // The token is read from the file the app names, never taken from the command line.
  QFile tokenFile(parser.value(u"auth-token"_s));
  if (!tokenFile.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "nabbit stand-in: cannot read the token file\n");
    return 2;
  }
  const QString token = QString::fromUtf8(tokenFile.readAll()).trimmed();
  tokenFile.close();

  Agent agent(token, parser.value(u"ws-port"_s).toInt(), folder);
  QJsonObject options;
  for (const QString& name : names) options.insert(name, parser.value(name));
  const QByteArray dataJson = QByteArray::fromBase64(parser.value(u"data"_s).toLatin1());
  agent.log({{u"argv"_s, QJsonArray::fromStringList(app.arguments().mid(1))},
             {u"options"_s, options},
             {u"data_text"_s, QString::fromUtf8(dataJson)},
             {u"data"_s, QJsonDocument::fromJson(dataJson).object()},
             {u"cwd"_s, QDir::currentPath()},
             {u"pid"_s, QCoreApplication::applicationPid()}});
  // The two other ports the app gave it are held, as the agent's own listeners would.
  QTcpServer httpPort;
  QTcpServer gatewayPort;
  httpPort.listen(QHostAddress::LocalHost, static_cast<quint16>(parser.value(u"http-port"_s).toInt()));
  gatewayPort.listen(QHostAddress::LocalHost, static_cast<quint16>(parser.value(u"gateway-port"_s).toInt()));
  if (!agent.listening()) {
    std::fprintf(stderr, "nabbit stand-in: cannot listen on the WebSocket port\n");
    return 3;
  }
  agent.showWindow(u"opened"_s);
  return app.exec();
}
