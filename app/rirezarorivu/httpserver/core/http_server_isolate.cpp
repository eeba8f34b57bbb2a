#include "http_server_isolate.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringDecoder>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "http_daemon_port.h"
#include "http_reply_port.h"
#include "http_router.h"
#include "http_service.h"
#include "raw_response.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

// The HTTP library's calls, reached only once run() has found its module.
const HttpDaemonApi& mhd() { return *httpDaemonApi(); }

// The longest the loop sleeps: the shutdown command and the deadlines wake it sooner.
constexpr int kPollMs = 100;

// Where a request stands. The library calls the handler once for the whole head, again for
// every piece of the body, once at its end, and repeats a call it was suspended in when resumed.
enum class Stage {
  Head,           // nothing decided yet
  Asking,         // suspended on the head until the main side decides on the token
  AnsweringHead,  // suspended on the head until the main side answers (a public path)
  Body,           // admitted: the body is read (or passed over)
  Dispatched,     // suspended at the body's end until the main side answers
};

// One request from its first line to its completion; owned by libmicrohttpd's connection slot.
struct PendingRequest {
  QByteArray target;
  QString path;  // the target split once, at the head
  QMap<QString, QString> query;
  MHD_Connection* connection = nullptr;
  Stage stage = Stage::Head;
  bool counted = false;
  QString credential;          // the token it is counted under while counted
  bool credentialChecked = false;
  bool answeredEarly = false;  // an answer was queued; whatever follows is passed over
  bool readBody = false;
  qint64 declared = 0;
  bool bodyFollows = false;
  bool drop = false;
  QByteArray body;
  std::shared_ptr<HttpReplyPort> port;
  Clock::time_point deadline;
  std::optional<HttpResult> result;  // set by the server thread itself (time-out)
};

QByteArray errorJson(int code, const QString& message, bool withData) {
  QJsonObject body{{u"code"_s, code}, {u"message"_s, message}};
  if (withData) body.insert(u"data"_s, QJsonObject());
  bool ok = false;
  return RawResponse::encodeBody(body, &ok);
}

// A connection's request head must be whole within the head time, counted from the connection's
// start and, on a kept-alive connection, from the end of its previous request: a client that
// trickles its head a byte at a time holds a slot only that long.
// Its body, once admitted, must be whole within the body time: the silence limit alone lets a
// byte every few seconds hold the connection for ever.
struct ConnectionState {
  MHD_Connection* connection = nullptr;
  Clock::time_point headDeadline;
  Clock::time_point bodyDeadline;
  bool inRequest = false;
  bool readingBody = false;
  bool closing = false;
};

QString durationText(std::chrono::milliseconds time) {
  return time.count() % 1000 == 0 ? QString::number(time.count() / 1000) + u" s"_s
                                  : QString::number(time.count()) + u" ms"_s;
}

bool isFinalStatus(int status) { return status >= 200 && status <= 599; }

}  // namespace

// The libmicrohttpd side, alive for one run() of the isolate.
struct IsolateServer {
  HttpServerIsolate* isolate = nullptr;
  quint16 port = 0;
  int inFlight = 0;
  // Requests in flight by the token they carry: the limit is each credential's own.
  QHash<QString, int> inFlightBy;
  std::set<PendingRequest*> waiting;
  std::set<ConnectionState*> connections;
  // Written by a reply port's wake (any thread): the loop runs the library at once, because in
  // this loop the library itself notices no resumed connection until its next run.
  int wakeFd = -1;

  std::chrono::milliseconds headTime() const { return std::chrono::seconds(isolate->_limits.headSeconds); }

  static ConnectionState* stateOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = mhd().getConnectionInfo(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info == nullptr ? nullptr : static_cast<ConnectionState*>(info->socket_context);
  }

  void wake() const {
    if (wakeFd >= 0) ::eventfd_write(wakeFd, 1);
  }

  void log(const QString& level, const QString& text) const { Q_EMIT isolate->logLine(level, text); }

  MHD_Result send(MHD_Connection* connection, int status, const QByteArray& body, const char* contentType,
                  bool cacheHeaders, bool close) const {
    MHD_Response* response = mhd().createResponseFromBuffer(static_cast<size_t>(body.size()),
                                                            const_cast<char*>(body.constData()),
                                                            MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) return MHD_NO;
    mhd().addResponseHeader(response, "Content-Type", contentType);
    if (cacheHeaders) {
      mhd().addResponseHeader(response, "Cache-Control", "no-store");
      mhd().addResponseHeader(response, "X-Content-Type-Options", "nosniff");
    }
    if (close) mhd().addResponseHeader(response, "Connection", "close");
    const MHD_Result queued =
        mhd().queueResponse(connection, static_cast<unsigned>(isFinalStatus(status) ? status : 502), response);
    mhd().destroyResponse(response);
    return queued;
  }

  MHD_Result sendJson(MHD_Connection* connection, int status, const QByteArray& body, bool close = false) const {
    return send(connection, status, body, "application/json", true, close);
  }

  MHD_Result sendText(MHD_Connection* connection, int status, const QByteArray& body, bool cache = true,
                      bool close = false) const {
    return send(connection, status, body, "text/plain; charset=utf-8", cache, close);
  }

  static QString header(MHD_Connection* connection, const char* name) {
    const char* value = mhd().lookupConnectionValue(connection, MHD_HEADER_KIND, name);
    return value == nullptr ? QString() : QString::fromUtf8(value);
  }

  bool hostAllowed(MHD_Connection* connection) const {
    const char* host = mhd().lookupConnectionValue(connection, MHD_HEADER_KIND, "Host");
    // No Host at all is no browser (HTTP/1.1 without one is refused by the library itself).
    if (host == nullptr) return true;
    const QString value = QString::fromUtf8(host).trimmed().toLower();
    const QString suffix = u":"_s + QString::number(port);
    return value == u"127.0.0.1"_s + suffix || value == u"localhost"_s + suffix;
  }

  static qint64 headerBytes(MHD_Connection* connection, const PendingRequest* request) {
    qint64 total = request->target.size() + 16;
    mhd().getConnectionValues(
        connection, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* key, const char* value) -> MHD_Result {
          *static_cast<qint64*>(cls) += static_cast<qint64>(std::strlen(key) + (value ? std::strlen(value) : 0) + 4);
          return MHD_YES;
        },
        &total);
    return total;
  }

  MHD_Result refuse(PendingRequest* request, MHD_Connection* connection, int status, const QString& message,
                    bool close) {
    request->answeredEarly = true;
    bool ok = false;
    const QByteArray body = RawResponse::encodeBody(RawResponse::error(QString(), status, message, status).body, &ok);
    return send(connection, status, body, "application/json; charset=utf-8", true, close);
  }

  // Counts the request in under its token; false when that token has its limit in flight.
  bool admit(PendingRequest* request, const QString& token) {
    int& count = inFlightBy[token];
    if (count >= isolate->_limits.maxInFlight) return false;
    ++count;
    ++inFlight;
    request->counted = true;
    request->credential = token;
    return true;
  }

  void release(PendingRequest* request) {
    if (!request->counted) return;
    request->counted = false;
    --inFlight;
    const auto found = inFlightBy.find(request->credential);
    if (found != inFlightBy.end() && --found.value() <= 0) inFlightBy.erase(found);
  }

  // The checks that need the headers alone: the body is read only once the token is accepted, and
  // nothing is counted in flight for a request that carries none or a wrong one.
  MHD_Result begin(MHD_Connection* connection, PendingRequest* request, const QString& method) {
    // The library's buffer bounds the block roughly; this is the exact bound.
    if (headerBytes(connection, request) > isolate->_limits.maxHeaderBytes) {
      request->answeredEarly = true;
      return sendText(connection, 431, "Request Header Fields Too Large", true, true);
    }
    static const QStringList methods{u"GET"_s, u"POST"_s, u"PUT"_s, u"DELETE"_s};
    if (!methods.contains(method)) {
      request->answeredEarly = true;
      return sendJson(connection, 400, errorJson(400, u"Bad Request: Method "_s + method + u" not supported"_s, false),
                      true);
    }
    if (!hostAllowed(connection)) {
      request->answeredEarly = true;
      return sendJson(connection, 403, errorJson(403, u"Forbidden: Host not allowed"_s, false), true);
    }
    if (mhd().lookupConnectionValue(connection, MHD_HEADER_KIND, "Origin") != nullptr) {
      request->answeredEarly = true;
      return sendJson(connection, 403, errorJson(403, u"Forbidden: Origin not allowed"_s, false), true);
    }
    const bool withBody = method == u"POST"_s || method == u"PUT"_s;
    const char* length = mhd().lookupConnectionValue(connection, MHD_HEADER_KIND, "Content-Length");
    const char* encoding = mhd().lookupConnectionValue(connection, MHD_HEADER_KIND, "Transfer-Encoding");
    bool lengthOk = false;
    const qint64 declared = length == nullptr ? -1 : QByteArray(length).trimmed().toLongLong(&lengthOk);
    // A GET or DELETE may send a body too, which is passed over; it is still a body to wait for.
    const bool bodyFollows = encoding != nullptr || declared > 0;

    const std::shared_ptr<const HttpCredentialRule> rule = isolate->credentialRule();
    splitTarget(request->target, &request->path, &request->query);
    const bool open = rule->publicPaths.contains(normalizePath(request->path));
    const char* given = mhd().lookupConnectionValue(connection, MHD_HEADER_KIND, "X-Ca-Api-Token");
    const QString token = given == nullptr ? QString() : QString::fromUtf8(given);
    if (open ? token.trimmed().isEmpty() : token.isEmpty()) {
      return refuse(request, connection, 401, u"Unauthorized: Missing API Token"_s, bodyFollows);
    }
    if (!open && !rule->localToken.isEmpty()) {
      if (!HttpService::_constantTimeEquals(token, rule->localToken)) {
        log(u"warning"_s, u"[thread][tool-server] Unauthorized: Invalid API Token (Local)"_s);
        return refuse(request, connection, 401, u"Unauthorized: Invalid API Token"_s, bodyFollows);
      }
      request->credentialChecked = true;
    }
    if (withBody && (encoding != nullptr || !lengthOk || declared < 0 || declared > isolate->_limits.maxBodyBytes)) {
      request->answeredEarly = true;
      const QString message = u"Request body too large (max "_s + QString::number(isolate->_limits.maxBodyBytes) +
                              u" bytes)"_s;
      return sendJson(connection, 413, errorJson(413, message, false), true);
    }
    request->readBody = withBody;
    request->declared = std::max<qint64>(0, declared);
    request->bodyFollows = bodyFollows;
    // The back end's word comes first; until it accepts, nothing is counted for the request.
    if (!open && !request->credentialChecked && bodyFollows) {
      return post(connection, request, makeTask(connection, request, method), Stage::Asking);
    }
    if (!admit(request, token)) return busy(connection, request);
    // A public path is the token check itself and needs no body: it is answered from the head.
    if (open) {
      request->readBody = false;
      HttpRequestTask task = makeTask(connection, request, method);
      if (withBody) task.body = QString(u""_s);
      return post(connection, request, std::move(task), Stage::AnsweringHead);
    }
    startBody(connection, request);
    return MHD_YES;
  }

  MHD_Result busy(MHD_Connection* connection, PendingRequest* request) {
    request->answeredEarly = true;
    return sendText(connection, 503, "Service Unavailable: Too many concurrent requests", false, request->bodyFollows);
  }

  void startBody(MHD_Connection* connection, PendingRequest* request) {
    request->stage = Stage::Body;
    if (request->readBody) request->body.reserve(static_cast<qsizetype>(request->declared));
    if (ConnectionState* state = stateOf(connection)) {
      state->readingBody = true;
      state->bodyDeadline = Clock::now() + isolate->_limits.bodyTime;
    }
  }

  // The first call again, after the main side's word on the head: its refusal is the answer, its
  // acceptance lets the body in.
  MHD_Result afterVerdict(MHD_Connection* connection, PendingRequest* request) {
    waiting.erase(request);
    std::optional<HttpResult> verdict = request->result;
    if (!verdict) verdict = request->port->close();
    request->result.reset();
    request->port.reset();
    if (!verdict) {
      verdict = RawResponse::error(QString(), 500, u"Internal Server Error: Invalid response from Main Isolate"_s, 500);
    }
    if (verdict->statusCode != 200) return write(connection, request, *verdict);
    request->credentialChecked = true;
    const char* given = mhd().lookupConnectionValue(connection, MHD_HEADER_KIND, "X-Ca-Api-Token");
    if (!admit(request, QString::fromUtf8(given == nullptr ? "" : given))) return busy(connection, request);
    startBody(connection, request);
    return MHD_YES;
  }

  static void splitTarget(const QByteArray& target, QString* path, QMap<QString, QString>* query) {
    QByteArray raw = target;
    const qsizetype hash = raw.indexOf('#');
    if (hash >= 0) raw.truncate(hash);
    if (raw.startsWith("http://") || raw.startsWith("https://")) {
      const QUrl url(QString::fromUtf8(raw));
      QByteArray rebuilt = url.path(QUrl::FullyEncoded).toUtf8();
      if (url.hasQuery()) rebuilt += QByteArray("?") + url.query(QUrl::FullyEncoded).toUtf8();
      raw = rebuilt;
    }
    const qsizetype mark = raw.indexOf('?');
    *path = QString::fromUtf8(mark >= 0 ? raw.left(mark) : raw);
    if (mark < 0) return;
    QByteArray text = raw.mid(mark + 1);
    text.replace('+', "%20");
    const QUrlQuery pairs(QString::fromUtf8(text));
    for (const auto& [name, value] : pairs.queryItems(QUrl::FullyDecoded)) query->insert(name, value);
  }

  HttpRequestTask makeTask(MHD_Connection* connection, PendingRequest* request, const QString& method) {
    HttpRequestTask task;
    task.method = method;
    task.credentialChecked = request->credentialChecked;
    task.path = request->path;
    task.queryParameters = request->query;
    mhd().getConnectionValues(
        connection, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* key, const char* value) -> MHD_Result {
          auto* headers = static_cast<QMap<QString, QString>*>(cls);
          const QString name = QString::fromUtf8(key).toLower();
          const QString text = value == nullptr ? QString() : QString::fromUtf8(value);
          const auto found = headers->find(name);
          if (found == headers->end()) {
            headers->insert(name, text);
          } else {
            found.value() += u","_s + text;
          }
          return MHD_YES;
        },
        &task.headers);
    if (task.headers.contains(u"x-http-timeout"_s)) {
      bool ok = false;
      const int given = task.headers.value(u"x-http-timeout"_s).trimmed().toInt(&ok);
      if (ok) task.timeout = given;
    }
    task.taskId = QString::number(QDateTime::currentMSecsSinceEpoch() * 1000) + u"-"_s + QString::number(inFlight);
    return task;
  }

  // Hands the task to the main side and suspends the connection until its answer or the wait's end.
  MHD_Result post(MHD_Connection* connection, PendingRequest* request, HttpRequestTask task, Stage stage) {
    const int seconds = task.timeout ? std::max(0, *task.timeout) : isolate->_limits.defaultTimeoutSeconds;
    const int fd = wakeFd;
    request->port = std::make_shared<HttpReplyPort>([connection, fd] {
      mhd().resumeConnection(connection);
      if (fd >= 0) ::eventfd_write(fd, 1);
    });
    task.replyPort = request->port;
    request->deadline = Clock::now() + std::chrono::seconds(seconds);
    request->stage = stage;
    waiting.insert(request);
    mhd().suspendConnection(connection);
    if (stage == Stage::Asking) {
      Q_EMIT isolate->credentialAsked(std::move(task));
    } else {
      log(u"info"_s, u"[thread][tool-server] recv request: "_s + task.method + u" "_s + task.path);
      Q_EMIT isolate->taskPosted(std::move(task));
    }
    return MHD_YES;
  }

  MHD_Result dispatch(MHD_Connection* connection, PendingRequest* request, const QString& method) {
    if (ConnectionState* state = stateOf(connection)) state->readingBody = false;
    HttpRequestTask task = makeTask(connection, request, method);
    if (request->readBody) {
      QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
      QString text = decoder.decode(request->body);
      if (decoder.hasError()) {
        log(u"warning"_s, u"Server Isolate: Error reading request body: invalid UTF-8"_s);
        request->answeredEarly = true;
        return sendText(connection, 400, "Bad Request");
      }
      task.body = std::move(text);
      request->body.clear();
    }
    return post(connection, request, std::move(task), Stage::Dispatched);
  }

  MHD_Result answer(MHD_Connection* connection, PendingRequest* request) {
    waiting.erase(request);
    std::optional<HttpResult> result = request->result;
    if (!result) result = request->port->close();
    if (!result) {
      result = RawResponse::error(QString(), 500, u"Internal Server Error: Invalid response from Main Isolate"_s, 500);
    }
    return write(connection, request, *result);
  }

  MHD_Result write(MHD_Connection* connection, PendingRequest* request, const HttpResult& result) {
    request->answeredEarly = true;
    if (result.body.isNull()) return sendJson(connection, result.statusCode, QByteArray());
    bool ok = false;
    const QByteArray body = RawResponse::encodeBody(result.body, &ok);
    if (!ok) {
      log(u"error"_s, u"Server Isolate: JSON encode failed: not a JSON value"_s);
      return sendJson(connection, result.statusCode, errorJson(result.statusCode, u"JSON encode failed"_s, false));
    }
    return send(connection, result.statusCode, body, "application/json; charset=utf-8", true, false);
  }

  // Ends the waits that ran out (their answer is the time-out) and closes the connections whose
  // request head did not arrive in time; the milliseconds until the next deadline.
  int expire() {
    const Clock::time_point now = Clock::now();
    Clock::time_point next = now + std::chrono::milliseconds(kPollMs);
    for (PendingRequest* request : waiting) {
      if (request->result) continue;
      if (request->deadline > now) {
        next = std::min(next, request->deadline);
        continue;
      }
      // An answer that raced the deadline has already woken the connection.
      if (std::optional<HttpResult> late = request->port->close()) {
        request->result = std::move(late);
        continue;
      }
      request->result = RawResponse::error(QString(), 504, u"Gateway Timeout"_s, 504);
      mhd().resumeConnection(request->connection);
      wake();
    }
    int closed = 0;
    int bodiesClosed = 0;
    for (ConnectionState* state : connections) {
      if (state->closing) continue;
      if (state->inRequest) {
        if (!state->readingBody) continue;
        if (state->bodyDeadline > now) {
          next = std::min(next, state->bodyDeadline);
          continue;
        }
        if (closeConnection(state)) ++bodiesClosed;
        continue;
      }
      if (state->headDeadline > now) {
        next = std::min(next, state->headDeadline);
        continue;
      }
      if (closeConnection(state)) ++closed;
    }
    if (bodiesClosed > 0) {
      log(u"warning"_s, u"Server Isolate: closed "_s + QString::number(bodiesClosed) +
                            u" connection(s) whose request body did not arrive within "_s +
                            durationText(isolate->_limits.bodyTime));
    }
    if (closed > 0) {
      log(u"warning"_s, u"Server Isolate: closed "_s + QString::number(closed) +
                            u" connection(s) whose request head did not arrive within "_s +
                            QString::number(isolate->_limits.headSeconds) + u" s"_s);
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::clamp<qint64>(wait, 0, kPollMs));
  }

  // The library sees the end of the stream on its next run and closes the connection itself.
  static bool closeConnection(ConnectionState* state) {
    const MHD_ConnectionInfo* info = mhd().getConnectionInfo(state->connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info == nullptr) return false;
    ::shutdown(info->connect_fd, SHUT_RDWR);
    state->closing = true;
    return true;
  }

  // The stop: every waiting client is dropped without an answer.
  void dropWaiting() {
    for (PendingRequest* request : waiting) {
      request->drop = true;
      if (!request->result && !request->port->close()) {
        mhd().resumeConnection(request->connection);
        wake();
      }
      request->result = HttpResult();
    }
  }
};

namespace {

void* onUri(void* cls, const char* uri, MHD_Connection* connection) {
  Q_UNUSED(cls)
  auto* request = new PendingRequest;
  request->target = QByteArray(uri == nullptr ? "" : uri);
  request->connection = connection;
  return request;
}

MHD_Result onAccess(void* cls, MHD_Connection* connection, const char* url, const char* method, const char* version,
                    const char* uploadData, size_t* uploadSize, void** slot) {
  Q_UNUSED(version)
  auto* server = static_cast<IsolateServer*>(cls);
  auto* request = static_cast<PendingRequest*>(*slot);
  if (request == nullptr) {
    request = static_cast<PendingRequest*>(onUri(cls, url, connection));
    *slot = request;
  }
  if (request->drop) return MHD_NO;
  if (request->answeredEarly) {
    *uploadSize = 0;
    return MHD_YES;
  }
  const QString verb = QString::fromUtf8(method == nullptr ? "" : method);
  switch (request->stage) {
    case Stage::Head:
      // The head is whole: from here the request's own limits apply.
      if (ConnectionState* state = IsolateServer::stateOf(connection)) state->inRequest = true;
      return server->begin(connection, request, verb);
    case Stage::Asking:
      return server->afterVerdict(connection, request);
    case Stage::AnsweringHead:
    case Stage::Dispatched:
      return server->answer(connection, request);
    case Stage::Body:
      break;
  }
  if (*uploadSize > 0) {
    if (request->readBody) request->body.append(uploadData, static_cast<qsizetype>(*uploadSize));
    *uploadSize = 0;
    return MHD_YES;
  }
  return server->dispatch(connection, request, verb);
}

void onCompleted(void* cls, MHD_Connection* connection, void** slot, MHD_RequestTerminationCode code) {
  Q_UNUSED(code)
  auto* server = static_cast<IsolateServer*>(cls);
  if (ConnectionState* state = connection == nullptr ? nullptr : IsolateServer::stateOf(connection)) {
    state->inRequest = false;
    state->readingBody = false;
    state->headDeadline = Clock::now() + server->headTime();
  }
  auto* request = static_cast<PendingRequest*>(*slot);
  if (request == nullptr) return;
  server->release(request);
  if (request->port) request->port->close();
  server->waiting.erase(request);
  delete request;
  *slot = nullptr;
}

void onConnection(void* cls, MHD_Connection* connection, void** socketContext, MHD_ConnectionNotificationCode code) {
  auto* server = static_cast<IsolateServer*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    auto* state = new ConnectionState;
    state->connection = connection;
    state->headDeadline = Clock::now() + server->headTime();
    server->connections.insert(state);
    *socketContext = state;
    return;
  }
  auto* state = static_cast<ConnectionState*>(*socketContext);
  if (state == nullptr) return;
  server->connections.erase(state);
  delete state;
  *socketContext = nullptr;
}

// Waits for the library's sockets, a reply port's wake or the next deadline, then runs the library
// without blocking. Without epoll the library waits on its own and notices a resumed connection
// only at the end of that wait.
void runOnce(MHD_Daemon* daemon, int epollFd, int wakeFd, int waitMs) {
  if (epollFd < 0) {
    mhd().runWait(daemon, waitMs);
    return;
  }
  MHD_UNSIGNED_LONG_LONG libraryMs = 0;
  if (mhd().getTimeout(daemon, &libraryMs) == MHD_YES) {
    waitMs = static_cast<int>(std::min<MHD_UNSIGNED_LONG_LONG>(libraryMs, static_cast<MHD_UNSIGNED_LONG_LONG>(waitMs)));
  }
  pollfd fds[2] = {{epollFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  if (::poll(fds, 2, waitMs) > 0 && (fds[1].revents & POLLIN) != 0) {
    eventfd_t count = 0;
    ::eventfd_read(wakeFd, &count);
  }
  mhd().run(daemon);
}

}  // namespace

HttpServerIsolate::HttpServerIsolate(quint16 port, HttpServerLimits limits, QObject* parent)
    : QThread(parent), _port(port), _limits(limits) {
  qRegisterMetaType<HttpRequestTask>();
  qRegisterMetaType<HttpErrorResponse>();
  setObjectName(u"tool-server"_s);
  // The module is opened here, on the thread that makes the server, so that its log lines and its
  // first load happen before the server thread needs it.
  httpDaemonApi();
}

HttpServerIsolate::~HttpServerIsolate() {
  requestShutdown();
  wait();
}

void HttpServerIsolate::requestShutdown() {
  _shutdown.store(true);
  const std::lock_guard lock(_wakeLock);
  if (_wakeFd >= 0) ::eventfd_write(_wakeFd, 1);
}

void HttpServerIsolate::setCredentialRule(HttpCredentialRule rule) {
  auto shared = std::make_shared<const HttpCredentialRule>(std::move(rule));
  const std::lock_guard lock(_ruleLock);
  _rule = std::move(shared);
}

std::shared_ptr<const HttpCredentialRule> HttpServerIsolate::credentialRule() {
  const std::lock_guard lock(_ruleLock);
  return _rule;
}

void HttpServerIsolate::run() {
  if (httpDaemonApi() == nullptr) {
    const QString error = u"Failed to start the tool server: "_s + httpDaemonLoadError();
    Q_EMIT logLine(u"error"_s, u"Server Isolate: "_s + error);
    Q_EMIT failed(HttpErrorResponse{u"error"_s, error, {}});
    return;
  }
  IsolateServer server;
  server.isolate = this;
  server.port = _port;
  server.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(_port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool epoll = server.wakeFd >= 0 && mhd().isFeatureSupported(MHD_FEATURE_EPOLL) == MHD_YES;
  MHD_Daemon* daemon = mhd().startDaemon(
      MHD_ALLOW_SUSPEND_RESUME | (epoll ? static_cast<unsigned int>(MHD_USE_EPOLL) : 0U), _port, nullptr, nullptr, &onAccess, &server,
      MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_URI_LOG_CALLBACK, &onUri, &server, MHD_OPTION_NOTIFY_COMPLETED,
      &onCompleted, &server, MHD_OPTION_NOTIFY_CONNECTION, &onConnection, &server, MHD_OPTION_CONNECTION_LIMIT,
      static_cast<unsigned int>(_limits.maxConnections), MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned int>(_limits.idleSeconds), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      static_cast<size_t>(_limits.maxHeaderBytes) + 16 * 1024, MHD_OPTION_END);
  if (daemon == nullptr) {
    const QString error = u"Failed to bind 127.0.0.1:"_s + QString::number(_port) + u": "_s +
                          QString::fromLocal8Bit(std::strerror(errno));
    server.log(u"error"_s, u"Server Isolate Binding Error: "_s + error);
    if (server.wakeFd >= 0) ::close(server.wakeFd);
    Q_EMIT failed(HttpErrorResponse{u"error"_s, error, {}});
    return;
  }
  int epollFd = -1;
  if (epoll) {
    const MHD_DaemonInfo* poller = mhd().getDaemonInfo(daemon, MHD_DAEMON_INFO_EPOLL_FD);
    epollFd = poller != nullptr ? poller->epoll_fd : -1;
  }
  {
    const std::lock_guard lock(_wakeLock);
    _wakeFd = server.wakeFd;
  }
  const MHD_DaemonInfo* info = mhd().getDaemonInfo(daemon, MHD_DAEMON_INFO_BIND_PORT);
  server.port = info != nullptr ? info->port : _port;
  server.log(u"info"_s, u"Server Isolate: Listening on HTTP localhost:"_s + QString::number(server.port));
  Q_EMIT controlPortReady(server.port);

  int wait = kPollMs;
  while (!_shutdown.load()) {
    runOnce(daemon, epollFd, server.wakeFd, wait);
    wait = server.expire();
  }
  server.log(u"info"_s, u"Server Isolate: Received shutdown command, closing server..."_s);
  server.dropWaiting();
  for (int round = 0; round < 20 && !server.waiting.empty(); ++round) runOnce(daemon, epollFd, server.wakeFd, 10);
  mhd().stopDaemon(daemon);
  {
    const std::lock_guard lock(_wakeLock);
    _wakeFd = -1;
  }
  ::close(server.wakeFd);
  server.log(u"info"_s, u"Server Isolate: Server closed, port released"_s);
  Q_EMIT shutdownDone();
}
