// vn-ble-ctl: drives vn-ble-standin. One command a call; prints the stand-in's state after it.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QLocalSocket>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Drives the Bluetooth stand-in. Commands:\n"
      "  status\n"
      "  mtu 23|100|185            MTU of the next connections\n"
      "  empty-name on|off         the J7 is seen without a platform name\n"
      "  last-seen-old on|off      the J7 was last seen 20 s ago\n"
      "  next reorder|repeat|gap|silence|json-text|unknown-msgid|method|error N\n"
      "                            the next reply comes so (method: not \"reply\"; error N: error frame N)\n"
      "  silence on|off            no reply at all\n"
      "  silence-to FUNCTION|off   no reply to FUNCTION (e.g. set_client_init)\n"
      "  no-ff on|off              the device has no ff01/ff02 (a service of two characteristics)\n"
      "  no-service on|off         the device has no service of its own\n"
      "  connect-never on|off      connecting never completes\n"
      "  adapter on|off            the adapter's state\n"
      "  permission granted|denied|restricted|limited|permanentlyDenied\n"
      "  notify-error TEXT         the notification stream reports an error"_s);
  parser.addHelpOption();
  parser.addOption({u"socket"_s, u"The stand-in's socket (VN_BLE_STANDIN)."_s, u"path"_s});
  parser.addPositionalArgument(u"command"_s, u"The command."_s);
  parser.addPositionalArgument(u"argument"_s, u"Its argument."_s);
  parser.process(app);
  QString path = parser.value(u"socket"_s);
  if (path.isEmpty()) path = qEnvironmentVariable("VN_BLE_STANDIN");
  const QStringList args = parser.positionalArguments();
  if (path.isEmpty() || args.isEmpty()) {
    // showHelp ends the process, so the code below can rely on a path and on args.at(0).
    parser.showHelp(2);
  }
  QLocalSocket socket;
  socket.connectToServer(path + u".ctl"_s);
  if (!socket.waitForConnected(3000)) {
    std::fprintf(stderr, "vn-ble-ctl: stand-in not reachable\n");
    return 1;
  }
  const QJsonObject command{{u"command"_s, args.at(0)}, {u"arg"_s, args.mid(1).join(u' ')}};
  socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
  socket.flush();
  // The 3 s limit applies to each wait for more bytes, not to the whole answer. After a timeout or
  // a closed socket readLine returns no full line; an empty one prints nothing and gives exit code
  // 1.
  while (!socket.canReadLine() && socket.waitForReadyRead(3000)) {
  }
  const QByteArray answer = socket.readLine();
  std::fputs(answer.constData(), stdout);
  return QJsonDocument::fromJson(answer).object().value(u"ok"_s).toBool() ? 0 : 1;
}
