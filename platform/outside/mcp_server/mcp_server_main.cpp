// vn-mcp stand-in, installed as "tarvel-mcp-server.exe": the MCP server program the app keeps and
// starts. It takes the app's arguments ("-transport=streamable_http|stdio", "-host=", "-port=",
// "-auth-token-file=", "-tool-port="), serves MCP (initialize, tools/list, tools/call) over
// streamable HTTP on 127.0.0.1 or over stdio, and offers one tool per tool-server route, each with
// the JSON Schema of its arguments; a call whose arguments do not fit it is a tool error.
// Over HTTP every request must carry "Authorization: Bearer <secret>", the secret being the
// content of the file "-auth-token-file=" names (without one it does not start); any other request
// is answered 401 with a "WWW-Authenticate: Bearer" challenge before anything else is looked at.
// Then a foreign Host and any Origin are refused. It calls the tool server on the port
// "-tool-port=" gives, with the "api_token" of "http_server.json" (VN_MCP_TOOL_CONFIG names
// another file); without that port (stdio, started by an assistant) it looks on 8908..9008 for a
// "/hello" that answers, but only on ports whose listening socket is this user's, so the token
// never goes to another user's server. It ends on SIGTERM unless VN_MCP_IGNORE_SIGTERM=1, and logs
// each call as a JSON line to VN_MCP_CALL_LOG (tokens and secrets never).
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QTextStream>
#include <QtCore/QUuid>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "mcp_tools.h"
#include "pexa_path_define.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void logCall(const QJsonObject& entry) {
  const QString path = qEnvironmentVariable("VN_MCP_CALL_LOG");
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + "\n");
}

QString apiToken() {
  QString path = qEnvironmentVariable("VN_MCP_TOOL_CONFIG");
  if (path.isEmpty()) {
    VnPathProvider::init();
    path = PPathDefine::getUserAppSupport() + u"/http_server.json"_s;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.read(64 * 1024)).object().value(u"api_token"_s).toString();
}

struct ToolAnswer {
  int status = 0;
  QByteArray body;
};

// One request to the tool server, blocking: this program does one thing at a time.
ToolAnswer askToolServer(quint16 port, const QByteArray& method, const QByteArray& path, const QString& token,
                         const QJsonObject& arguments = {}) {
  QTcpSocket socket;
  socket.connectToHost(u"127.0.0.1"_s, port);
  if (!socket.waitForConnected(500)) return {};
  // A GET carries the tool's arguments as its query, a POST as its JSON body.
  QByteArray target = path;
  QByteArray body;
  if (method == "GET") {
    QUrlQuery query;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
      const QJsonValue value = it.value();
      query.addQueryItem(it.key(), value.isString() ? value.toString() : value.toVariant().toString());
    }
    if (!query.isEmpty()) target += "?" + query.toString(QUrl::FullyEncoded).toUtf8();
  } else {
    body = QJsonDocument(arguments).toJson(QJsonDocument::Compact);
  }
  QByteArray request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                       "\r\nConnection: close\r\nX-Ca-Api-Token: " + token.toUtf8() + "\r\n";
  if (method == "POST") request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
  socket.write(request + "\r\n" + body);
  QByteArray raw;
  while (socket.waitForReadyRead(10'000)) raw += socket.readAll();
  raw += socket.readAll();
  const qsizetype end = raw.indexOf("\r\n\r\n");
  if (!raw.startsWith("HTTP/") || end < 0) return {};
  return {raw.left(end).split(' ').value(1).toInt(), raw.mid(end + 4)};
}

std::optional<quint16>& toolPort() {
  static std::optional<quint16> port;
  return port;
}

// The IPv4 loopback ports listening under this user's uid, from the kernel's socket table.
QSet<quint16> ownLoopbackListeners() {
  QSet<quint16> ports;
  QFile table(u"/proc/net/tcp"_s);
  if (!table.open(QIODevice::ReadOnly)) return ports;
  const QByteArray me = QByteArray::number(::getuid());
  const QList<QByteArray> lines = table.readAll().split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ..."
    const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
    if (fields.size() < 8 || fields.at(3) != "0A" || fields.at(7) != me) continue;
    const QList<QByteArray> local = fields.at(1).split(':');
    if (local.size() == 2 && local.at(0) == "0100007F") ports.insert(static_cast<quint16>(local.at(1).toUInt(nullptr, 16)));
  }
  return ports;
}

std::optional<quint16> findToolServer(const QString& token) {
  if (toolPort()) return toolPort();
  const QSet<quint16> own = ownLoopbackListeners();
  for (quint16 port = 8908; port <= 9008; ++port) {
    if (own.contains(port) && askToolServer(port, "GET", "/hello", token).status == 200) {
      toolPort() = port;
      return port;
    }
  }
  return std::nullopt;
}

QJsonObject rpcResult(const QJsonValue& id, const QJsonObject& result) {
  return {{u"jsonrpc"_s, u"2.0"_s}, {u"id"_s, id}, {u"result"_s, result}};
}

QJsonObject rpcError(const QJsonValue& id, int code, const QString& message) {
  return {{u"jsonrpc"_s, u"2.0"_s}, {u"id"_s, id}, {u"error"_s, QJsonObject{{u"code"_s, code}, {u"message"_s, message}}}};
}

// The answer to one JSON-RPC message; none for a notification.
std::optional<QJsonObject> handleRpc(const QJsonObject& message) {
  const QString method = message.value(u"method"_s).toString();
  const QJsonValue id = message.value(u"id"_s);
  const QJsonObject params = message.value(u"params"_s).toObject();
  QJsonObject entry{{u"method"_s, method}};
  if (method == u"tools/call"_s) entry.insert(u"tool"_s, params.value(u"name"_s));
  logCall(entry);
  if (!message.contains(u"id"_s)) return std::nullopt;
  if (method == u"initialize"_s) {
    const QString version = params.value(u"protocolVersion"_s).toString(u"2025-03-26"_s);
    return rpcResult(id, {{u"protocolVersion"_s, version},
                          {u"capabilities"_s, QJsonObject{{u"tools"_s, QJsonObject()}}},
                          {u"serverInfo"_s, QJsonObject{{u"name"_s, u"tarvel-mcp-server"_s}, {u"version"_s, u"0.0.0"_s}}}});
  }
  if (method == u"ping"_s) return rpcResult(id, {});
  if (method == u"tools/list"_s) {
    QJsonArray list;
    for (const McpTool& tool : mcpTools()) {
      list.append(QJsonObject{{u"name"_s, tool.name}, {u"description"_s, tool.description}, {u"inputSchema"_s, tool.inputSchema}});
    }
    return rpcResult(id, {{u"tools"_s, list}});
  }
  if (method == u"tools/call"_s) {
    const QString name = params.value(u"name"_s).toString();
    for (const McpTool& tool : mcpTools()) {
      if (tool.name != name) continue;
      // Arguments that do not fit the tool's schema never reach the app: the assistant is told
      // what is wrong, as a tool error it can correct (a pixel position is no click "success").
      const QJsonValue given = params.value(u"arguments"_s);
      const QString wrong = given.isUndefined() || given.isNull() || given.isObject()
                                ? mcpArgumentError(tool.inputSchema, given.toObject())
                                : u"the arguments must be an object"_s;
      if (!wrong.isEmpty()) {
        const QString said = u"Invalid arguments for "_s + name + u": "_s + wrong;
        logCall({{u"method"_s, u"refused"_s}, {u"tool"_s, name}, {u"reason"_s, wrong}});
        return rpcResult(id, {{u"content"_s, QJsonArray{QJsonObject{{u"type"_s, u"text"_s},
                                                                    {u"text"_s, said}}}},
                              {u"isError"_s, true}});
      }
      const QString token = apiToken();
      const std::optional<quint16> port = findToolServer(token);
      if (!port) {
        return rpcResult(id, {{u"content"_s, QJsonArray{QJsonObject{{u"type"_s, u"text"_s}, {u"text"_s, u"The app's tool server was not found."_s}}}},
                              {u"isError"_s, true}});
      }
      const ToolAnswer answer =
          askToolServer(*port, tool.method, tool.path, token, params.value(u"arguments"_s).toObject());
      return rpcResult(id, {{u"content"_s, QJsonArray{QJsonObject{{u"type"_s, u"text"_s}, {u"text"_s, QString::fromUtf8(answer.body)}}}},
                            {u"isError"_s, answer.status != 200}});
    }
    return rpcError(id, -32602, u"Unknown tool: "_s + name);
  }
  return rpcError(id, -32601, u"Method not found: "_s + method);
}

QByteArray& bearerSecret() {
  static QByteArray secret;
  return secret;
}

// Compared over the whole of both, so the time taken tells nothing of where they differ.
bool sameSecret(const QByteArray& given, const QByteArray& expected) {
  unsigned difference = static_cast<unsigned>(given.size() ^ expected.size());
  const qsizetype longer = qMax(given.size(), expected.size());
  for (qsizetype i = 0; i < longer; ++i) {
    const unsigned a = i < given.size() ? static_cast<unsigned char>(given.at(i)) : 0;
    const unsigned b = i < expected.size() ? static_cast<unsigned char>(expected.at(i)) : 0;
    difference |= a ^ b;
  }
  return difference == 0 && !expected.isEmpty();
}

// The challenge of a refused request (RFC 6750, section 3), or empty when the bearer is right.
QByteArray bearerChallenge(const QByteArray& authorization) {
  if (authorization.isEmpty()) return R"(WWW-Authenticate: Bearer realm="tarvel-mcp")" "\r\n";
  const qsizetype blank = authorization.indexOf(' ');
  const bool bearer = blank > 0 && authorization.left(blank).compare("Bearer", Qt::CaseInsensitive) == 0;
  if (bearer && sameSecret(authorization.mid(blank + 1).trimmed(), bearerSecret())) return {};
  return R"(WWW-Authenticate: Bearer realm="tarvel-mcp", error="invalid_token")" "\r\n";
}

QByteArray httpAnswer(int status, const QByteArray& reason, const QByteArray& body, const QByteArray& extra = {}) {
  return "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\nContent-Type: application/json\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

// One HTTP request per connection, read whole (bodies of at most 1 MiB).
void serveConnection(QTcpSocket* socket, quint16 port) {
  auto buffer = std::make_shared<QByteArray>();
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, port] {
    *buffer += socket->readAll();
    const qsizetype end = buffer->indexOf("\r\n\r\n");
    if (end < 0) {
      if (buffer->size() > 64 * 1024) socket->disconnectFromHost();
      return;
    }
    QMap<QByteArray, QByteArray> headers;
    const QList<QByteArray> lines = buffer->left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines.at(i).indexOf(':');
      if (colon > 0) headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    // No credential, no further look at the request: not even its body is waited for.
    const QByteArray challenge = bearerChallenge(headers.value("authorization"));
    if (!challenge.isEmpty()) {
      logCall({{u"method"_s, u"refused"_s}, {u"status"_s, 401}});
      socket->write(httpAnswer(401, "Unauthorized", R"({"error":"Unauthorized"})", challenge));
      socket->disconnectFromHost();
      return;
    }
    const qint64 length = headers.value("content-length", "0").toLongLong();
    if (length < 0 || length > 1024 * 1024) {
      socket->write(httpAnswer(413, "Payload Too Large", "{}"));
      socket->disconnectFromHost();
      return;
    }
    if (buffer->size() < end + 4 + length) return;
    const QByteArray body = buffer->mid(end + 4, length);
    const QByteArray host = headers.value("host").toLower();
    const QByteArray suffix = ":" + QByteArray::number(port);
    if (host != "127.0.0.1" + suffix && host != "localhost" + suffix) {
      socket->write(httpAnswer(403, "Forbidden", R"({"error":"Host not allowed"})"));
    } else if (headers.contains("origin")) {
      socket->write(httpAnswer(403, "Forbidden", R"({"error":"Origin not allowed"})"));
    } else if (first.value(0) == "DELETE") {
      socket->write(httpAnswer(200, "OK", "{}"));
    } else if (first.value(0) != "POST") {
      socket->write(httpAnswer(405, "Method Not Allowed", "{}", "Allow: POST, DELETE\r\n"));
    } else {
      const QJsonDocument document = QJsonDocument::fromJson(body);
      const std::optional<QJsonObject> reply =
          document.isObject() ? handleRpc(document.object())
                              : std::optional<QJsonObject>(rpcError(QJsonValue(), -32700, u"Parse error"_s));
      QByteArray extra;
      if (document.object().value(u"method"_s).toString() == u"initialize"_s) {
        extra = "Mcp-Session-Id: " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "\r\n";
      }
      if (reply) {
        socket->write(httpAnswer(200, "OK", QJsonDocument(*reply).toJson(QJsonDocument::Compact), extra));
      } else {
        socket->write("HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      }
    }
    socket->disconnectFromHost();
  });
  QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

int runStdio() {
  std::string line;
  while (std::getline(std::cin, line)) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line));
    if (!document.isObject()) continue;
    if (const std::optional<QJsonObject> reply = handleRpc(document.object())) {
      std::cout << QJsonDocument(*reply).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString transport = u"stdio"_s;
  QString host = u"127.0.0.1"_s;
  int port = 8080;
  QString secretFile;
  for (const QString& argument : app.arguments().mid(1)) {
    if (argument == u"--help"_s) {
      std::printf("tarvel-mcp-server -transport=streamable_http|stdio [-host=127.0.0.1] [-port=N] "
                  "[-auth-token-file=PATH] [-tool-port=N]\n");
      return 0;
    }
    if (argument.startsWith(u"-transport="_s)) transport = argument.mid(11).toLower();
    if (argument.startsWith(u"-host="_s)) host = argument.mid(6);
    if (argument.startsWith(u"-port="_s)) port = argument.mid(6).toInt();
    if (argument.startsWith(u"-auth-token-file="_s)) secretFile = argument.mid(17);
    if (argument.startsWith(u"-tool-port="_s)) {
      bool number = false;
      const uint given = argument.mid(11).toUInt(&number);
      if (number && given > 0 && given <= 65535) toolPort() = static_cast<quint16>(given);
    }
  }
  if (qEnvironmentVariable("VN_MCP_IGNORE_SIGTERM") == u"1"_s) std::signal(SIGTERM, SIG_IGN);
  logCall({{u"method"_s, u"start"_s}, {u"transport"_s, transport}, {u"host"_s, host}, {u"port"_s, port}});
  if (transport == u"stdio"_s) return runStdio();
  if (transport != u"streamable_http"_s || host != u"127.0.0.1"_s || port <= 0 || port > 65535) {
    std::fprintf(stderr, "tarvel-mcp-server: unsupported transport, host or port\n");
    return 2;
  }
  QFile secret(secretFile);
  if (!secretFile.isEmpty() && secret.open(QIODevice::ReadOnly)) bearerSecret() = secret.read(4096).trimmed();
  if (bearerSecret().isEmpty()) {
    std::fprintf(stderr, "tarvel-mcp-server: streamable_http needs -auth-token-file= naming a file with the secret\n");
    return 2;
  }
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
    std::fprintf(stderr, "tarvel-mcp-server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, port] {
    while (QTcpSocket* socket = server.nextPendingConnection()) serveConnection(socket, static_cast<quint16>(port));
  });
  return QCoreApplication::exec();
}
