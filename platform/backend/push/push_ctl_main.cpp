#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QLocalSocket>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

// Sends one JSON command to a running vn-push-standin and prints its answer.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn-push-ctl"_s);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Sends one JSON-line command to the stand-in push server's control socket, for example "
      "'{\"cmd\":\"push\",\"description\":\"remote-state/RemoteState\",\"message\":{\"type\":"
      "\"event.RemoteState\",\"json\":{\"remoteId\":\"7\",\"state\":1}}}', and prints the answer. "
      "vn-push-standin --help lists the commands. Exit status 0 when the answer is ok."_s);
  parser.addHelpOption();
  parser.addOption({u"socket"_s, u"The control socket (<dir>/control.sock)."_s, u"path"_s});
  parser.addPositionalArgument(u"command"_s, u"The JSON command."_s);
  parser.process(app);
  if (!parser.isSet(u"socket"_s) || parser.positionalArguments().size() != 1) {
    std::fprintf(stderr, "vn-push-ctl: --socket and one command are required (see --help)\n");
    return 2;
  }
  if (!QJsonDocument::fromJson(parser.positionalArguments().at(0).toUtf8()).isObject()) {
    std::fprintf(stderr, "vn-push-ctl: the command is not a JSON object\n");
    return 2;
  }
  QLocalSocket socket;
  socket.connectToServer(parser.value(u"socket"_s));
  if (!socket.waitForConnected(5000)) {
    std::fprintf(stderr, "vn-push-ctl: %s\n", qPrintable(socket.errorString()));
    return 1;
  }
  socket.write(parser.positionalArguments().at(0).toUtf8() + '\n');
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(5000)) {
      std::fprintf(stderr, "vn-push-ctl: no answer\n");
      return 1;
    }
  }
  const QByteArray answer = socket.readLine();
  std::printf("%s", answer.constData());
  return QJsonDocument::fromJson(answer).object().value(u"ok"_s).toBool() ? 0 : 1;
}
