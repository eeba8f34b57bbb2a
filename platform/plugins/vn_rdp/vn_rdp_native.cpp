#include "vn_rdp_native.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QVariantMap>

#include <exception>
#include <memory>

#include "engine_method_channel.h"
#include "method_channel.h"
#include "native_tap.h"
#include "rdp_client.h"
#include "rdp_login_dialog.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::vn_rdp {
namespace {

const QString kSide = u"vn_rdp"_s;

// One remote computer's client by its tunnel port: first its sign-in window, then the client.
struct RdpSession {
  QPointer<RdpLoginDialog> login;
  QPointer<RdpClient> client;
};

QHash<int, RdpSession>& sessions() {
  static QHash<int, RdpSession> open;
  return open;
}

void tell(const QString& event, const QVariant& info = {}) {
  QCoro::Task<bool> raising = raise(event, info);
  Q_UNUSED(raising)
}

// Ends the port's sign-in window and client, those this side started; no event follows.
bool endSession(int port) {
  const auto found = sessions().find(port);
  if (found == sessions().end()) return false;
  const RdpSession session = *found;
  sessions().erase(found);
  if (session.login) {
    session.login->disconnect();
    session.login->close();
    session.login->deleteLater();
  }
  if (session.client) {
    session.client->disconnect();
    session.client->stop();
    session.client->deleteLater();
  }
  return true;
}

// The session of `port` still is the one `client` belongs to.
bool current(int port, const RdpClient* client) {
  const auto found = sessions().constFind(port);
  return found != sessions().constEnd() && found->client == client;
}

void startClient(const RdpTarget& target, const RdpCredentials& credentials) {
  const QString program = QStandardPaths::findExecutable(u"xfreerdp"_s);
  if (program.isEmpty()) {
    endSession(target.port);
    tell(u"connect_error"_s, u"ERRCONNECT_CLIENT_NOT_INSTALLED"_s);
    return;
  }
  auto* client = new RdpClient(program, target);
  sessions()[target.port].client = client;
  const int port = target.port;
  QObject::connect(client, &RdpClient::connected, client, [] { tell(u"connect_success"_s); });
  QObject::connect(client, &RdpClient::minimized, client, [] { tell(u"rdp_window_minized"_s); });
  QObject::connect(client, &RdpClient::maximized, client, [] { tell(u"rdp_window_maximized"_s); });
  QObject::connect(client, &RdpClient::failed, client, [port, client](const QString& name) {
    if (!current(port, client)) return;
    sessions().remove(port);
    client->deleteLater();
    tell(u"connect_error"_s, name);
  });
  QObject::connect(client, &RdpClient::windowClosed, client, [port, client] {
    if (!current(port, client)) return;
    sessions().remove(port);
    client->deleteLater();
    tell(u"rdp_window_destroy"_s);
  });
  QString error;
  if (!client->start(credentials, &error)) {
    endSession(port);
    tell(u"connect_error"_s, u"ERRCONNECT_CLIENT_NOT_STARTED"_s);
  }
}

int connectClient(const QVariantMap& arguments) {
  RdpTarget target{arguments.value(u"ip"_s).toString(), arguments.value(u"port"_s).toInt(),
                   arguments.value(u"width"_s).toInt(), arguments.value(u"height"_s).toInt(),
                   arguments.value(u"computerName"_s).toString()};
  if (target.ip.isEmpty() || target.port < 1 || target.port > 65535) {
    tell(u"connect_error"_s, u"ERRCONNECT_INVALID_ARGUMENTS"_s);
    return 1;
  }
  // A new request for the same port replaces what an earlier one left.
  endSession(target.port);
  auto* login = new RdpLoginDialog(target.computerName);
  login->setAttribute(Qt::WA_DeleteOnClose);
  // The session window is hidden by now: the sign-in closing must not end the process with it.
  login->setAttribute(Qt::WA_QuitOnClose, false);
  sessions()[target.port].login = login;
  QObject::connect(login, &QDialog::accepted, login, [login, target] {
    if (!sessions().contains(target.port) || sessions()[target.port].login != login) return;
    const RdpCredentials credentials = login->takeCredentials();
    sessions()[target.port].login = nullptr;
    startClient(target, credentials);
  });
  QObject::connect(login, &QDialog::rejected, login, [login, port = target.port] {
    if (!sessions().contains(port) || sessions()[port].login != login) return;
    sessions().remove(port);
    // The user gave up signing in: the client's window is gone before it connected.
    tell(u"connect_error"_s, u"ERRCONNECT_CONNECT_CANCELLED"_s);
    tell(u"rdp_window_destroy"_s);
  });
  login->open();
  login->raise();
  login->activateWindow();
  return 0;
}

int showClient(int port) {
  const auto found = sessions().constFind(port);
  if (found == sessions().constEnd()) return 1;
  if (found->login) {
    found->login->raise();
    found->login->activateWindow();
    return 0;
  }
  return found->client && found->client->raiseWindow() ? 0 : 1;
}

}  // namespace

void install() {
  static const bool kEndsWithTheApp = [] {
    if (QCoreApplication::instance() != nullptr) {
      QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        for (const int port : sessions().keys()) endSession(port);
      });
    }
    return true;
  }();
  Q_UNUSED(kEndsWithTheApp)
  vn::toolkit::MethodChannel(kSide).setMethodCallHandler(
      [](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
        if (call.method != u"connect"_s && call.method != u"showRDPWindow"_s && call.method != u"disConnect"_s) {
          result.notImplemented();
          return;
        }
        tapRecord(kSide, {{u"channel"_s, kSide},
                          {u"method"_s, call.method},
                          {u"arguments"_s, QJsonValue::fromVariant(call.arguments)}});
        if (const std::optional<NativeAnswer> answer = tapAnswer(kSide, kSide, call.method)) {
          if (answer->kind == NativeAnswer::Kind::failure) {
            result.error(answer->code, answer->message);
          } else {
            result.success(answer->value);
          }
          return;
        }
        const QVariantMap arguments = call.arguments.toMap();
        if (call.method == u"connect"_s) {
          result.success(connectClient(arguments));
        } else if (call.method == u"showRDPWindow"_s) {
          result.success(showClient(arguments.value(u"port"_s).toInt()));
        } else {
          result.success(endSession(arguments.value(u"port"_s).toInt()) ? 0 : 1);
        }
      });
  tapInstalled(kSide);
}

void uninstall() {
  vn::toolkit::MethodChannel(kSide).setMethodCallHandler({});
  for (const int port : sessions().keys()) endSession(port);
  tapUninstalled(kSide);
}

QCoro::Task<bool> raise(QString event, QVariant info) {
  const QVariantMap arguments{{u"event"_s, event}, {u"info"_s, info}};
  bool delivered = false;
  try {
    auto calling = vn::toolkit::EngineMethodChannel(kSide).invokeMethod(u"onRdpEvent"_s, arguments);
    co_await std::move(calling);
    delivered = true;
  } catch (const std::exception&) {
  }
  tapRecord(kSide, {{u"event"_s, u"raise"_s},
                    {u"channel"_s, kSide},
                    {u"method"_s, u"onRdpEvent"_s},
                    {u"arguments"_s, QJsonValue::fromVariant(arguments)},
                    {u"outcome"_s, delivered ? u"delivered"_s : u"no handler"_s}});
  co_return delivered;
}

std::optional<qint64> clientProcessId(int port) {
  const auto found = sessions().constFind(port);
  if (found == sessions().constEnd() || !found->client) return std::nullopt;
  return found->client->processId();
}

}  // namespace vn::plugins::vn_rdp
