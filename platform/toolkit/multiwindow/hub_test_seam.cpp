#include "hub_test_seam.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QPointer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <unistd.h>

#include "multi_window_hub.h"
#include "peer_connection.h"
#include "standin_secrets_qt.h"
#include "window_envelope.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace {

const bool kAttached = [] {
  setHubTapFactory([](MultiWindowHub& hub, const QString& runtimeDir) -> std::unique_ptr<HubTap> {
    return HubTestSeam::createIfEnabled(hub, runtimeDir);
  });
  return true;
}();

}  // namespace

QCborValue maskSecrets(const QCborValue& value) { return vn::standin_secrets::qt::mask(value); }

std::unique_ptr<HubTestSeam> HubTestSeam::createIfEnabled(MultiWindowHub& hub,
                                                          const QString& runtimeDir) {
  if (qEnvironmentVariable("VN_WINDOW_TEST_SEAM") != u"1"_s) return nullptr;
  return std::unique_ptr<HubTestSeam>(new HubTestSeam(hub, runtimeDir));
}

HubTestSeam::HubTestSeam(MultiWindowHub& hub, const QString& runtimeDir)
    : _hub(hub),
      _runtimeDir(runtimeDir),
      _log(runtimeDir + u'/' + callLogName()),
      _answers(runtimeDir + u'/' + answerLogName()) {
  _log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
  _answers.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
  const QString path = runtimeDir + u'/' + controlSocketName();
  QLocalServer::removeServer(path);
  _server = new QLocalServer(this);
  _server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!_server->listen(path)) {
    qWarning().noquote() << u"[hub_test_seam] [HubTestSeam] cannot listen: "_s + _server->errorString();
  }
  connect(_server, &QLocalServer::newConnection, this, &HubTestSeam::onConnection);
}

HubTestSeam::~HubTestSeam() = default;

QString HubTestSeam::childStderrPath(qint64 windowId) const {
  return _runtimeDir + u"/window-"_s + QString::number(windowId) + u".stderr"_s;
}

std::optional<QString> HubTestSeam::scriptedFailure(const QString& operation) {
  const auto failure = _failures.find(operation);
  if (failure == _failures.end()) return std::nullopt;
  if (failure.value() > 0 && --failure.value() == 0) _failures.erase(failure);
  return u"scripted failure of "_s + operation;
}

void HubTestSeam::logCall(qint64 from, qint64 to, const QString& method,
                          const QCborValue& arguments) {
  const QCborMap line = cborMap(u"from"_s, from, u"to"_s, to, u"method"_s, method, u"payload"_s, maskSecrets(arguments));
  const QByteArray text = cborToJsonText(line).toUtf8();
  vn::standin_secrets::qt::reportLeaks(_log.fileName(), text);
  _log.write(text + '\n');
}

void HubTestSeam::logAnswer(qint64 from, qint64 to, const QString& method, const QCborValue& answer) {
  const QCborMap line = cborMap(u"from"_s, from, u"to"_s, to, u"method"_s, method, u"answer"_s,
                                vn::standin_secrets::qt::maskWhole(answer));
  const QByteArray text = cborToJsonText(line).toUtf8();
  vn::standin_secrets::qt::reportLeaks(_answers.fileName(), text);
  _answers.write(text + '\n');
}

void HubTestSeam::onConnection() {
  while (QLocalSocket* socket = _server->nextPendingConnection()) {
    if (peerUid(socket->socketDescriptor()) != qint64(getuid())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto* connection = new PeerConnection(socket, this);
    connect(connection, &PeerConnection::frameReceived, this,
            [this, connection](const QCborMap& request) { serve(connection, request); });
    connect(connection, &PeerConnection::closed, connection, &QObject::deleteLater);
  }
}

QCoro::Task<> HubTestSeam::serve(QPointer<PeerConnection> connection, QCborMap request) {
  const QString operation = request.value(u"o"_s).toString();
  QCborMap reply = cborMap(u"k"_s, u"reply"_s);
  try {
    QCborValue value(QCborValue::Null);
    if (operation == u"invoke"_s) {
      value = co_await _hub.invokeAs(integerIn(request.value(u"from"_s)).value_or(0),
                                     integerIn(request.value(u"t"_s)).value_or(-1),
                                     request.value(u"m"_s).toString(), request.value(u"p"_s));
    } else if (operation == u"list"_s) {
      QCborArray ids;
      for (const qint64 id : _hub.openWindowIds()) ids.append(id);
      value = ids;
    } else if (operation == u"close-request"_s) {
      // What a user's or window manager's close becomes: "closeWindow" to that engine, sent as
      // from the window itself.
      const qint64 id = integerIn(request.value(u"w"_s)).value_or(-1);
      try {
        value = co_await _hub.invokeAs(id, id, u"closeWindow"_s, QCborMap());
      } catch (const MultiWindowError& error) {
        // A window that closes as asked ends before it can answer.
        if (!error.message().endsWith(u" ended during the call"_s)) throw;
      }
    } else if (operation == u"fail-op"_s) {
      // "times": how many of the next calls fail; -1 every one until cleared; 0 clears.
      const QString failing = request.value(u"op"_s).toString();
      const std::optional<qint64> times = integerIn(request.value(u"times"_s), -1);
      if (failing.isEmpty() || !times) throw MultiWindowError(u"fail-op needs an operation and a count"_s);
      if (*times == 0) {
        _failures.remove(failing);
      } else {
        _failures.insert(failing, *times);
      }
    } else if (operation == u"drag"_s) {
      // What a user's drag of a window becomes: the window moves to (x, y), keeping its size, and
      // its engine hears the end of the move as from the window itself.
      const qint64 id = integerIn(request.value(u"w"_s)).value_or(-1);
      QString read = u"frame"_s;
      QCborMap none;
      const QCborValue answer = co_await _hub.windowOperation(id, read, none);
      const QCborMap frame = answer.toMap();
      QString move = u"setFrame"_s;
      QCborMap place{{u"l"_s, request.value(u"x"_s)}, {u"t"_s, request.value(u"y"_s)},
                     {u"w"_s, frame.value(u"width"_s)}, {u"h"_s, frame.value(u"height"_s)},
                     {u"placement"_s, 0}, {u"ratio"_s, 1.0}};
      co_await _hub.windowOperation(id, move, place);
      const QString ended = u"onDragEnd"_s;
      value = co_await _hub.invokeAs(id, id, ended, none);
    } else if (operation == u"connectivity"_s) {
      Q_EMIT _hub.connectivityInjected(request.value(u"kind"_s).toString());
    } else {
      throw MultiWindowError(u"unknown control request "_s + operation);
    }
    reply.insert(u"v"_s, value);
  } catch (const WindowAnswerError& answer) {
    reply.insert(u"x"_s, answer.message());
  } catch (const std::exception& error) {
    reply.insert(u"e"_s, QString::fromUtf8(error.what()));
  }
  if (connection) connection->send(reply);
}

}  // namespace vn::toolkit
