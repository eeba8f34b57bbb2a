// vn-mcp stand-in, installed as "tarvel-mcp-server.exe": the MCP server program the app keeps and
// starts. It takes the app's arguments ("-transport=streamable_http|stdio", "-host=", "-port=",
// "-auth-token-file=", "-tool-port="), serves MCP (initialize, tools/list, tools/call) over
// streamable HTTP on 127.0.0.1 or over stdio, and offers one tool per tool-server route.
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

#include "pexa_path_define.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Tool {
  QString name;
  QString description;
  QByteArray method;
  QByteArray path;
};

const QList<Tool>& tools() {
  static const QList<Tool> list{
      {u"hello"_s, u"Checks that the remote-control app answers."_s, "GET", "/hello"},
      {u"verify_token"_s, u"Asks the app whether its API token is accepted."_s, "POST", "/api/v1/test"},
      {u"list_devices"_s, u"Lists the account's hosts."_s, "GET", "/api/v1/device/list"},
      {u"search_devices"_s, u"Searches the account's hosts by keyword."_s, "GET", "/api/v1/device/search"},
      {u"device_info"_s, u"Reads one host's details."_s, "GET", "/api/v1/device/info"},
      {u"add_device"_s, u"Adds a host."_s, "POST", "/api/v1/device/add"},
      {u"remove_device"_s, u"Removes a host."_s, "POST", "/api/v1/device/remove"},
      {u"update_device"_s, u"Renames a host or changes its description."_s, "POST", "/api/v1/device/update"},
      {u"shutdown_device"_s, u"Shuts a host down."_s, "POST", "/api/v1/device/shutdown"},
      {u"restart_device"_s, u"Restarts a host."_s, "POST", "/api/v1/device/restart"},
      {u"wakeup_device"_s, u"Wakes a host up."_s, "POST", "/api/v1/device/wakeup"},
      {u"open_desktop"_s, u"Opens a remote desktop on a host."_s, "POST", "/api/v1/control/desktop/open"},
      {u"close_desktop"_s, u"Closes a host's remote desktop."_s, "POST", "/api/v1/control/desktop/close"},
      {u"click_mouse"_s, u"Clicks in a remote desktop session."_s, "POST", "/api/v1/control/desktop/click_mouse"},
      {u"move_mouse"_s, u"Moves the pointer in a remote desktop session."_s, "POST", "/api/v1/control/desktop/move_mouse"},
      {u"scroll_mouse"_s, u"Scrolls in a remote desktop session."_s, "POST", "/api/v1/control/desktop/scroll_mouse"},
      {u"drag_mouse"_s, u"Drags in a remote desktop session."_s, "POST", "/api/v1/control/desktop/drag_mouse"},
      {u"typing_text"_s, u"Types text in a remote desktop session."_s, "POST", "/api/v1/control/desktop/typing_text"},
      {u"paste_text"_s, u"Pastes text in a remote desktop session."_s, "POST", "/api/v1/control/desktop/paste_text"},
      {u"typing_keys"_s, u"Presses a key combination in a remote desktop session."_s, "POST", "/api/v1/control/desktop/typing_keys"},
      {u"press_keys"_s, u"Sends keys down, up or as clicks in a remote desktop session."_s, "POST", "/api/v1/control/desktop/press_keys"},
      {u"query_sessions"_s, u"Lists the open sessions."_s, "GET", "/api/v1/control/sessions"},
      {u"plugin_state"_s, u"Reads a session's feature state."_s, "GET", "/api/v1/control/pluginstate"},
      {u"connect_plugin"_s, u"Opens a feature on a host."_s, "POST", "/api/v1/control/connect"},
      {u"disconnect_plugin"_s, u"Closes a session's feature."_s, "POST", "/api/v1/control/disconnect"},
      {u"screenshot"_s, u"Takes a screenshot of a desktop or camera session."_s, "POST", "/api/v1/control/screenshot"},
      {u"shell_command"_s, u"Runs a command line in a console session."_s, "POST", "/api/v1/control/command"},
      {u"ssh_command"_s, u"Runs a command line in an SSH session."_s, "POST", "/api/v1/control/sshcommand"},
      {u"port_forward"_s, u"Opens port-forwarding channels in a session."_s, "POST", "/api/v1/control/portforward"},
      {u"list_files"_s, u"Lists a remote folder of a file session."_s, "GET", "/api/v1/control/file/list"},
      {u"transfer_state"_s, u"Reads the transfers of a file session."_s, "GET", "/api/v1/control/file/transfer/state"},
      {u"make_folder"_s, u"Creates a remote folder."_s, "POST", "/api/v1/control/file/mkdir"},
      {u"remove_file"_s, u"Removes a remote file or folder."_s, "POST", "/api/v1/control/file/remove"},
      {u"rename_file"_s, u"Renames a remote file or folder."_s, "POST", "/api/v1/control/file/rename"},
      {u"transfer_file"_s, u"Starts an upload or download."_s, "POST", "/api/v1/control/file/transfer"},
      {u"cancel_transfer"_s, u"Cancels a transfer, or all of them with \"all\"."_s, "POST", "/api/v1/control/file/transfer/cancel"},
  };
  return list;
}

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
    for (const Tool& tool : tools()) {
      list.append(QJsonObject{{u"name"_s, tool.name},
                              {u"description"_s, tool.description},
                              {u"inputSchema"_s, QJsonObject{{u"type"_s, u"object"_s}, {u"properties"_s, QJsonObject()},
                                                         {u"additionalProperties"_s, true}}}});
    }
    return rpcResult(id, {{u"tools"_s, list}});
  }
  if (method == u"tools/call"_s) {
    const QString name = params.value(u"name"_s).toString();
    for (const Tool& tool : tools()) {
      if (tool.name != name) continue;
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
