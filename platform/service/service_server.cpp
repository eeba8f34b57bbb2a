#include "service_server.h"

#include <QtCore/QDateTime>

#include <chrono>
#include <thread>
#include <utility>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "runtime_folder.h"
#include "secret_fields.h"
#include "unix_socket.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

constexpr qsizetype kMaxRequestLine = 16 * 1024 * 1024;

QByteArray lineOf(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray errorAnswer(const QString& text) { return lineOf(QJsonObject{{u"error"_s, text}}); }

}  // namespace

ServiceServer::ServiceServer(ServiceState& state, QStringList endpoints)
    : _state(state), _endpoints(std::move(endpoints)) {}

ServiceServer::~ServiceServer() {
  for (Peer& peer : _peers) {
    ::close(peer.fd);
  }
  for (const Listener& listener : _listeners) {
    ::close(listener.fd);
    ::unlink(QFile::encodeName(listener.path).constData());
  }
}

bool ServiceServer::listen(QString* error) {
  const QString folder = runtimeFolder();
  if (folder.isEmpty()) {
    *error = u"no usable runtime folder"_s;
    return false;
  }
  _log.open(folder + u"/service.log"_s);
  QStringList names = _endpoints;
  names.append(u"service-ctl.sock"_s);
  for (qsizetype n = 0; n < names.size(); ++n) {
    const QString path = folder + u'/' + names.at(n);
    const int fd = listenUnix(path);
    if (fd < 0) {
      *error = u"cannot listen on "_s + path;
      return false;
    }
    // The control socket is the one listener without an endpoint name.
    _listeners.push_back(Listener{fd, n < _endpoints.size() ? names.at(n) : QString(), path});
  }
  return true;
}

void ServiceServer::run(int stopFd) {
  while (!_quit) {
    std::vector<pollfd> fds;
    fds.push_back({stopFd, POLLIN, 0});
    for (const Listener& listener : _listeners) {
      fds.push_back({listener.fd, POLLIN, 0});
    }
    for (const Peer& peer : _peers) {
      fds.push_back({peer.fd, POLLIN, 0});
    }
    // A cast-code picture that is due bounds the wait.
    // The sensitive-process watch looks again once a second.
    const int qrWait = _qrCode.msUntilDue(ProjectionQrCode::Clock::now());
    const int watchWait = _sensitiveWatcher.msUntilDue(SensitiveProcessWatcher::Clock::now());
    if (::poll(fds.data(), fds.size(), qrWait < 0 ? watchWait : std::min(qrWait, watchWait)) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    if (fds[0].revents != 0) {
      return;
    }
    _qrCode.writeIfDue(ProjectionQrCode::Clock::now());
    for (const SensitiveProcessWatcher::Report& report :
         _sensitiveWatcher.scanIfDue(_state.config(), SensitiveProcessWatcher::Clock::now())) {
      postSensitiveReport(report.process, report.info, report.running);
    }
    const size_t firstPeer = 1 + _listeners.size();
    // Peers first: a control command may close peers, so readiness is matched by descriptor.
    std::vector<int> ready;
    for (size_t i = firstPeer; i < fds.size(); ++i) {
      if (fds[i].revents != 0) {
        ready.push_back(fds[i].fd);
      }
    }
    for (int fd : ready) {
      const auto byFd = [fd](const Peer& p) { return p.fd == fd; };
      auto it = std::find_if(_peers.begin(), _peers.end(), byFd);
      if (it == _peers.end()) {
        continue;
      }
      char chunk[4096];
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) {
        closePeer(*it);
        continue;
      }
      it->buffer.append(chunk, n);
      qsizetype newline;
      bool open = true;
      while (open && !_quit && (newline = it->buffer.indexOf('\n')) >= 0) {
        const QByteArray line = it->buffer.left(newline).trimmed();
        it->buffer.remove(0, newline + 1);
        if (!line.isEmpty()) {
          open = handleLine(*it, line);
        }
        // handleLine may have closed other peers and moved this one.
        it = std::find_if(_peers.begin(), _peers.end(), byFd);
        open = open && it != _peers.end();
      }
      if (open && it->buffer.size() > kMaxRequestLine) {
        closePeer(*it);
      }
    }
    for (size_t i = 0; i < _listeners.size(); ++i) {
      if (fds[1 + i].revents & POLLIN) {
        accept(_listeners[i]);
      }
    }
    std::erase_if(_peers, [](const Peer& p) { return p.fd < 0; });
  }
}

void ServiceServer::accept(const Listener& listener) {
  const int fd = ::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    return;
  }
  if (!peerIsSameUser(fd)) {
    ::close(fd);
    return;
  }
  if (!listener.endpoint.isEmpty() && _refusing && _closeRefused) {
    ::close(fd);
    return;
  }
  _peers.push_back(Peer{fd, listener.endpoint, false, _nextPeer++, {}});
  if (!listener.endpoint.isEmpty() && !_refusing) {
    greet(_peers.back());
  }
}

void ServiceServer::greet(Peer& peer) {
  peer.greeted = writeAll(peer.fd, lineOf(QJsonObject{{u"hello"_s, peer.endpoint}}));
  if (peer.greeted && peer.endpoint == u"16309"_s) {
    // The service's USB-over-IP side is up while it runs: a helper hears so as it connects and
    // starts following the device table.
    const QByteArray up = lineOf(QJsonObject{
        {u"post"_s, QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, UsbipDeviceTable::kServerConnectStatus},
                                {u"items"_s, QJsonArray{1}}}}});
    if (!writeAll(peer.fd, up)) closePeer(peer);
  }
}

void ServiceServer::closePeer(Peer& peer) {
  if (peer.fd >= 0) {
    ::close(peer.fd);
    peer.fd = -1;
  }
}

bool ServiceServer::handleLine(Peer& peer, const QByteArray& line) {
  const QJsonDocument document = QJsonDocument::fromJson(line);
  QByteArray answer;
  if (!document.isObject()) {
    answer = errorAnswer(u"malformed line: not a JSON object"_s);
  } else if (peer.endpoint.isEmpty()) {
    answer = handleControl(document.object());
  } else {
    answer = handleRequest(peer, document.object());
  }
  if (peer.fd < 0) {
    return false;
  }
  if (!writeAll(peer.fd, answer)) {
    closePeer(peer);
    return false;
  }
  const QList<QByteArray> posts = std::exchange(_postsAfterAnswer, {});
  for (const QByteArray& post : posts) {
    if (!writeAll(peer.fd, post)) {
      closePeer(peer);
      return false;
    }
  }
  return true;
}

QByteArray ServiceServer::handleRequest(Peer& peer, const QJsonObject& request) {
  const QString fn = request.value("fn"_L1).toString();
  const QJsonArray args = request.value("args"_L1).toArray();
  if (const int delay = _state.delayMsOf(fn); delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  const QJsonValue ret = _state.answer(fn, args);
  // A scripted change follows the answer, so the call is answered from the state before it.
  if (const auto change = _onCallSet.constFind(fn); change != _onCallSet.constEnd()) {
    QJsonObject set = *change;
    set.insert(u"cmd"_s, u"set"_s);
    _state.control(set);
  }
  QJsonObject line{{u"endpoint"_s, peer.endpoint},
                   {u"conn"_s, peer.number},
                   {u"fn"_s, fn},
                   {u"args"_s, maskedArgs(fn, args)},
                   {u"ret"_s, maskedResult(fn, args, ret)}};
  const QJsonObject extras = _state.logExtras(fn, args);
  for (auto it = extras.begin(); it != extras.end(); ++it) {
    line.insert(it.key(), it.value());
  }
  _log.write(line);
  QByteArray answer = lineOf(QJsonObject{{u"re"_s, request.value("re"_L1)}, {u"ret"_s, ret}});
  if (fn == u"send_command"_s && args.at(0).toString() == u"stop_all_fastcontrol_plugin"_s &&
      _sensitiveWatcher.controlled()) {
    // Every fast-code session ends: this PC is no longer controlled.
    _sensitiveWatcher.setControlled(false);
    _log.write(QJsonObject{{u"controlled"_s, false}, {u"by"_s, fn}});
  }
  if (fn == u"stop_usbip_plugin"_s && !_onCall.contains(fn)) {
    // The helper of that host is told to close its window.
    const QByteArray stop = lineOf(QJsonObject{
        {u"post"_s, QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1260}, {u"items"_s, QJsonArray{args.at(0)}}}}});
    for (Peer& other : _peers) {
      if (other.fd < 0 || !other.greeted || other.endpoint != u"16309"_s || &other == &peer) continue;
      if (!writeAll(other.fd, stop)) closePeer(other);
    }
  }
  if (_state.usbip().takeChanged()) {
    // Every helper hears that the table changed, the caller too, after its answer.
    const QByteArray changed = lineOf(QJsonObject{
        {u"post"_s, QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, UsbipDeviceTable::kDeviceChanged},
                                {u"items"_s, QJsonArray{1}}}}});
    for (Peer& other : _peers) {
      if (other.fd < 0 || !other.greeted || other.endpoint != u"16309"_s) continue;
      if (&other == &peer) {
        _postsAfterAnswer.append(changed);
      } else if (!writeAll(other.fd, changed)) {
        closePeer(other);
      }
    }
  }
  if (fn == u"stop_plugin"_s && ret.toBool() && _visitors.contains(args.at(0).toInteger())) {
    // The controller's feature ends as a leave does; the caller hears it after its answer.
    const qint64 index = args.at(0).toInteger();
    int kind = 0;
    for (const QJsonObject& entry : _visitors.entries()) {
      if (entry.value("index"_L1).toInteger() == index) kind = VisitorTable::featureKind(entry.value("plugin"_L1).toString());
    }
    _visitors.leave(index);
    publishVisitors();
    postToClients(VisitorTable::featureMessage(1052, index, kind), u"16308"_s, &peer);
  }
  if (fn == u"send_chat_message"_s && _chatEcho && ret.toBool() && args.size() >= 2) {
    // The controller answers at once, so that a newcomer can converse on the demo.
    QString text = args.at(1).toString();
    if (text.endsWith(u'\r')) text.chop(1);
    postToClients(QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1066},
                              {u"items"_s, QJsonArray{args.at(0), QString(u"echo: "_s + text)}}},
                  u"16308"_s, &peer);
  }
  for (const QString& notification : _state.takePartnerNotifications()) {
    // Message 1263 to every main client, the caller after its answer; behind the header the app
    // reads the notification, then an extra item.
    postToClients(QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1263},
                              {u"items"_s, QJsonArray{notification, QString()}}},
                  u"16308"_s, &peer);
    _log.write(QJsonObject{{u"posted"_s, 1263}, {u"notification"_s, notification}});
  }
  answerVisitorRequest(peer, fn, args, ret);
  if (const auto scripted = _onCall.constFind(fn); scripted != _onCall.constEnd()) {
    // A scripted call answers with exactly the posts a test asked for, and nothing of its own.
    for (const QJsonValue& post : *scripted) {
      _postsAfterAnswer.append(lineOf(QJsonObject{{u"post"_s, post.toObject()}}));
    }
  } else if (fn == u"refresh_projection_code"_s) {
    _qrCode.called(ProjectionQrCode::Clock::now());
  } else if (fn == u"notify_refresh_credit_qrcode"_s) {
    _creditQr.setRefreshing(args.at(0).toInteger() == 1, _state.creditQrContent());
  } else if (fn == u"download_binary_file"_s) {
    // The outcome follows the answer, on the caller's connection only.
    if (const std::optional<QJsonObject> post = _binary.run(args)) answer += lineOf(QJsonObject{{u"post"_s, *post}});
  }
  return answer;
}

QByteArray ServiceServer::handleControl(const QJsonObject& command) {
  const QString cmd = command.value("cmd"_L1).toString();
  const QString endpoint = command.value("endpoint"_L1).toString();
  const auto matches = [&endpoint](const Peer& peer) {
    return !peer.endpoint.isEmpty() && (endpoint.isEmpty() || peer.endpoint == endpoint);
  };
  if (cmd == u"post"_s) {
    QJsonObject post = command;
    post.remove(u"cmd"_s);
    post.remove(u"endpoint"_s);
    const QByteArray line = lineOf(QJsonObject{{u"post"_s, post}});
    int delivered = 0;
    for (Peer& peer : _peers) {
      if (peer.fd >= 0 && peer.greeted && matches(peer)) {
        if (writeAll(peer.fd, line)) {
          ++delivered;
        } else {
          closePeer(peer);
        }
      }
    }
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"delivered"_s, delivered}});
  }
  if (cmd == u"usbip"_s) {
    // A change of the USB device table, and or the service's USB-over-IP state ("state"), as the
    // helpers hear them: 1259 after a change, 1261 with the state.
    QList<QByteArray> posts;
    if (command.contains("add"_L1) || command.contains("remove"_L1) || command.contains("change"_L1)) {
      const QString error = _state.usbip().control(command);
      if (!error.isEmpty()) return errorAnswer(error);
      if (_state.usbip().takeChanged()) {
        posts << lineOf(QJsonObject{{u"post"_s, QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0},
                                                            {u"id"_s, UsbipDeviceTable::kDeviceChanged},
                                                            {u"items"_s, QJsonArray{1}}}}});
      }
    }
    if (command.contains("state"_L1)) {
      posts << lineOf(QJsonObject{{u"post"_s, QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0},
                                                          {u"id"_s, UsbipDeviceTable::kServerConnectStatus},
                                                          {u"items"_s, QJsonArray{command.value("state"_L1)}}}}});
    }
    if (posts.isEmpty()) return errorAnswer(u"usbip needs \"add\", \"remove\", \"change\" or \"state\""_s);
    int delivered = 0;
    for (Peer& peer : _peers) {
      if (peer.fd < 0 || !peer.greeted || peer.endpoint != u"16309"_s) continue;
      bool written = true;
      for (const QByteArray& post : posts) written = written && writeAll(peer.fd, post);
      if (written) {
        ++delivered;
      } else {
        closePeer(peer);
      }
    }
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"delivered"_s, delivered}});
  }
  if (cmd == u"on_call"_s) {
    const QString fn = command.value("fn"_L1).toString();
    if (fn.isEmpty()) {
      return errorAnswer(u"on_call needs \"fn\""_s);
    }
    const QJsonArray posts = command.value("posts"_L1).toArray();
    const QJsonObject set = command.value("set"_L1).toObject();
    if (posts.isEmpty() && set.isEmpty()) {
      _onCall.remove(fn);
      _onCallSet.remove(fn);
      return lineOf(QJsonObject{{u"ok"_s, true}});
    }
    if (posts.isEmpty()) {
      _onCall.remove(fn);
    } else {
      _onCall.insert(fn, posts);
    }
    if (set.isEmpty()) {
      _onCallSet.remove(fn);
    } else {
      _onCallSet.insert(fn, set);
    }
    return lineOf(QJsonObject{{u"ok"_s, true}});
  }
  if (cmd == u"refuse"_s) {
    _refusing = command.value("on"_L1).toBool(true);
    _closeRefused = command.value("mode"_L1).toString() == u"close"_s;
    if (!_refusing) {
      for (Peer& peer : _peers) {
        if (peer.fd >= 0 && !peer.endpoint.isEmpty() && !peer.greeted) {
          greet(peer);
        }
      }
    }
    return lineOf(QJsonObject{{u"ok"_s, true}});
  }
  if (cmd == u"binary"_s) {
    _binary.control(command);
    return lineOf(QJsonObject{{u"ok"_s, true}});
  }
  if (cmd == u"qrcode"_s) {
    _qrCode.control(command);
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"path"_s, _qrCode.filePath()}});
  }
  if (cmd == u"drop"_s) {
    int dropped = 0;
    for (Peer& peer : _peers) {
      if (peer.fd >= 0 && matches(peer)) {
        closePeer(peer);
        ++dropped;
      }
    }
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"dropped"_s, dropped}});
  }
  if (cmd == u"config"_s) {
    // With a "value" the entry is written first, as set_config writes it (e.g. this PC's
    // "fastcode" in "base", which the casting page reads).
    if (command.value("value"_L1).isString() &&
        !_state.config().setValue(command.value("section"_L1).toString(), command.value("key"_L1).toString(),
                                  command.value("value"_L1).toString())) {
      return errorAnswer(u"config: cannot write the configuration file"_s);
    }
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"value"_s, _state.configValue(command)}});
  }
  if (cmd == u"access_check"_s) {
    // {"cmd":"access_check","ip","time":"HH:MM"}: what the service decides for such a visitor now.
    const bool allowed = _state.accessFilter().allows(command.value("ip"_L1).toString(), command.value("time"_L1).toString());
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"answer"_s, allowed ? u"allowed"_s : u"refused"_s}, {u"allowed"_s, allowed}});
  }
  if (cmd == u"status"_s) {
    QJsonObject greeted;
    QJsonObject held;
    for (const Peer& peer : _peers) {
      if (peer.fd >= 0 && !peer.endpoint.isEmpty()) {
        QJsonObject& counts = peer.greeted ? greeted : held;
        counts.insert(peer.endpoint, counts.value(peer.endpoint).toInt() + 1);
      }
    }
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"greeted"_s, greeted}, {u"held"_s, held}});
  }
  if (cmd == u"sensitive_report"_s) {
    if (!command.value("process"_L1).isString()) return errorAnswer(u"sensitive_report needs a text \"process\""_s);
    const int delivered = postSensitiveReport(command.value("process"_L1).toString(), command.value("info"_L1).toString(),
                                              command.value("running"_L1).toBool());
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"delivered"_s, delivered}});
  }
  if (cmd == u"controlled"_s) {
    _sensitiveWatcher.setControlled(command.value("on"_L1).toBool());
    return lineOf(QJsonObject{{u"ok"_s, true}});
  }
  if (cmd.startsWith(u"visitor-"_s)) return handleVisitor(cmd, command);
  if (cmd == u"quit"_s) {
    _quit = true;
    return lineOf(QJsonObject{{u"ok"_s, true}});
  }
  const QString error = _state.control(command);
  return error.isEmpty() ? lineOf(QJsonObject{{u"ok"_s, true}}) : errorAnswer(error);
}

int ServiceServer::postSensitiveReport(const QString& process, const QString& info, bool running) {
  _state.control(QJsonObject{{u"cmd"_s, u"sensitive_report"_s}, {u"process"_s, process}, {u"info"_s, info}});
  // 1499: a sensitive program runs while this PC is controlled; 1523: while the client runs.
  const int id = running ? 1523 : 1499;
  _log.write(QJsonObject{{u"sensitive_report"_s, process}, {u"running"_s, running}, {u"id"_s, id}});
  return postToClients(QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, id}, {u"items"_s, QJsonArray{0, 0, 0}}},
                       u"16308"_s);
}

int ServiceServer::postToClients(const QJsonObject& message, const QString& endpoint, Peer* caller) {
  const QByteArray line = lineOf(QJsonObject{{u"post"_s, message}});
  int delivered = 0;
  for (Peer& peer : _peers) {
    if (peer.fd < 0 || !peer.greeted || peer.endpoint != endpoint) continue;
    if (&peer == caller) {
      _postsAfterAnswer.append(line);
      ++delivered;
    } else if (writeAll(peer.fd, line)) {
      ++delivered;
    } else {
      closePeer(peer);
    }
  }
  return delivered;
}

void ServiceServer::publishVisitors() {
  _state.control(QJsonObject{{u"cmd"_s, u"property"_s}, {u"id"_s, 5}, {u"name"_s, QString()}, {u"type"_s, 6},
                             {u"value"_s, _visitors.listText()}});
}

QByteArray ServiceServer::handleVisitor(const QString& cmd, const QJsonObject& command) {
  if (cmd == u"visitor-connect"_s) {
    QString error;
    const std::optional<QJsonObject> entry =
        _visitors.connect(command, QDateTime::currentSecsSinceEpoch(), &error);
    if (!entry) return errorAnswer(error);
    publishVisitors();
    const qint64 index = entry->value("index"_L1).toInteger();
    setVisitorProperties(index, QJsonObject{{u"client"_s, entry->value("clientid"_L1)},
                                            {u"session"_s, entry->value("session"_L1)},
                                            {u"login_type"_s, command.value("login_type"_L1)}});
    const int kind = VisitorTable::featureKind(entry->value("plugin"_L1).toString());
    const int delivered = postToClients(VisitorTable::featureMessage(1051, index, kind), u"16308"_s);
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"index"_s, index}, {u"entry"_s, *entry}, {u"delivered"_s, delivered}});
  }
  if (cmd == u"visitor-chat-echo"_s) {
    _chatEcho = command.value("on"_L1).toBool();
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"echo"_s, _chatEcho}});
  }
  if (cmd == u"visitor-request"_s) return handleVisitorRequest(command);
  if (cmd == u"visitor-risk-query"_s) return handleRiskQuery(command);
  if (!command.value("index"_L1).isDouble()) return errorAnswer(cmd + u" needs a number \"index\""_s);
  const qint64 index = command.value("index"_L1).toInteger();
  if (std::optional<QByteArray> talk = handleVisitorTalk(cmd, index, command)) return *talk;
  if (cmd == u"visitor-leave"_s) {
    int kind = 0;
    for (const QJsonObject& entry : _visitors.entries()) {
      if (entry.value("index"_L1).toInteger() == index) kind = VisitorTable::featureKind(entry.value("plugin"_L1).toString());
    }
    if (!_visitors.leave(index)) return errorAnswer(u"visitor-leave: index %1 is not listed"_s.arg(index));
    publishVisitors();
    const int delivered = postToClients(VisitorTable::featureMessage(1052, index, kind), u"16308"_s);
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"delivered"_s, delivered}});
  }
  if (cmd == u"visitor-event"_s) {
    static const QHash<QString, int> ids{{u"voice"_s, 1101},         {u"rights"_s, 1116},
                                         {u"file-status"_s, 1117},   {u"explorer-path"_s, 1119},
                                         {u"file-delete"_s, 1251},   {u"file-rename"_s, 1252}};
    const QString event = command.value("event"_L1).toString();
    const auto id = ids.constFind(event);
    if (id == ids.constEnd()) return errorAnswer(u"visitor-event: unknown \"event\" "_s + event);
    QJsonObject message{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, *id},
                        {u"items"_s, QJsonArray{index, command.value("value"_L1)}}};
    if (event == u"rights"_s) {
      // The header's first word carries the index (low half) and the service's status (high half).
      const qint64 status = command.value("status"_L1).toInteger(7);
      message.insert(u"args"_s, QJsonArray{index | (status << 32), 0, 0});
    }
    const int delivered = postToClients(message, u"16308"_s);
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"delivered"_s, delivered}});
  }
  return errorAnswer(u"unknown command: "_s + cmd);
}

std::optional<QByteArray> ServiceServer::handleVisitorTalk(const QString& cmd, qint64 index,
                                                           const QJsonObject& command) {
  const auto posted = [this](const QJsonObject& message) {
    const int delivered = postToClients(message, u"16308"_s);
    return lineOf(QJsonObject{{u"ok"_s, true}, {u"delivered"_s, delivered}});
  };
  if (cmd == u"visitor-chat"_s) {
    // 1066: the controller's chat message for this connection.
    return posted({{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1066},
                   {u"items"_s, QJsonArray{index, command.value("text"_L1).toString()}}});
  }
  if (cmd == u"visitor-permission"_s) {
    // 1113: the right asked for (1 keyboard and mouse, 2 clipboard, 3 file) in the low byte of
    // the header's second word, the request's state above it (5 asked, 6 withdrawn, 4 refused).
    static const QHash<QString, int> rights{{u"km"_s, 1}, {u"clipboard"_s, 2}, {u"file"_s, 3}};
    const auto right = rights.constFind(command.value("right"_L1).toString());
    const int state = command.value("state"_L1).toInt(5);
    if (right == rights.constEnd() || (state != 4 && state != 5 && state != 6)) {
      return errorAnswer(u"visitor-permission needs \"right\" km, clipboard or file and \"state\" 4, 5 or 6"_s);
    }
    // Each header word is its high half (l32) over its low half (h32); the id stays in the first
    // word's low half.
    const qint64 word = *right | (state << 8);
    return posted({{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1113}, {u"items"_s, QJsonArray{index}},
                   {u"args"_s, QJsonArray{(index << 32) | 1113, word, 0}}});
  }
  if (cmd == u"visitor-handover"_s) {
    // 1231: the controller invites this PC to control its device in turn (answer kind 5).
    QString peer;
    for (const QJsonObject& entry : _visitors.entries()) {
      if (entry.value("index"_L1).toInteger() == index) peer = entry.value("peername"_L1).toString();
    }
    const QJsonObject body{{u"index"_s, index},
                           {u"author"_s, (5 << 8) | 1},
                           {u"permission_setting"_s, command.value("permission"_L1).toInt(0)},
                           {u"fastcode"_s, command.value("fastcode"_L1).toString()},
                           {u"password"_s, command.value("code"_L1).toString()},
                           {u"peername"_s, peer}};
    return posted({{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1231},
                   {u"items"_s, QJsonArray{QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact))}}});
  }
  return std::nullopt;
}

}  // namespace vn::service_standin
