// Drives the companion agent's stand-in through the control socket in its data folder:
//   vn-nabbit-ctl --socket <data folder>/ctl.sock '<command as JSON>'
// Commands: {"cmd":"toolsvr-start","config":<path of nabbit_toolsvr.json>} (then GET "/hello" on
// the answered port), {"cmd":"toolsvr-shutdown"}, {"cmd":"token-expired"}, {"cmd":"close"},
// {"cmd":"refuse","on":true|false}, {"cmd":"exit","code":N}. Prints the answer line; exit code 0
// when the stand-in did it, 1 when it refused, 2 for a usage error, 3 when it cannot be reached.

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QLocalSocket>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  if (arguments.size() != 4 || arguments.at(1) != u"--socket"_s ||
      !QJsonDocument::fromJson(arguments.at(3).toUtf8()).isObject()) {
    std::fprintf(stderr, "usage: vn-nabbit-ctl --socket <path> '<command as JSON>'\n");
    return 2;
  }
  QLocalSocket socket;
  socket.connectToServer(arguments.at(2));
  if (!socket.waitForConnected(5000)) {
    std::fprintf(stderr, "vn-nabbit-ctl: cannot reach %s\n", qPrintable(arguments.at(2)));
    return 3;
  }
  socket.write(QJsonDocument::fromJson(arguments.at(3).toUtf8()).toJson(QJsonDocument::Compact) + "\n");
  socket.flush();
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(60000)) {
      std::fprintf(stderr, "vn-nabbit-ctl: no answer\n");
      return 3;
    }
  }
  const QByteArray line = socket.readLine();
  std::fputs(line.constData(), stdout);
  return QJsonDocument::fromJson(line).object().value(u"ok"_s).toBool() ? 0 : 1;
}
