/*
 * Command-line client for the control socket. It takes the socket path and one JSON command from
 * the arguments, sends the command as a single line, waits for a single line back and prints it.
 * Scripts can go by the exit code: 0 for an answer holding "ok":true, 1 for a failed connection,
 * no answer or any other answer, 2 for wrong arguments.
 */
#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtNetwork/QLocalSocket>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

// Sends one JSON command to a running vn-backend-standin and prints its answer.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn-backend-ctl"_s);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Sends one JSON-line command to the stand-in back end's control socket, for example "
      "'{\"cmd\":\"script\",\"rule\":{\"path\":\"/x\",\"status\":404}}', and prints the answer. "
      "A helper package is published with '{\"cmd\":\"software\",\"key\":\"VN_MCPSERVER_WINDOWS_X64\","
      "\"file\":\"/path\",\"versionno\":\"1.0.0\",\"expiredtime\":\"\"}' (\"content\" in place of "
      "\"file\", \"md5\" to announce another digest, \"logs\" for the change log's HTML list, \"signature\" (Base64) "
      "served as \"<package>.sig\", \"clear\":true to withdraw it; the app's own key VORNIC_X_WINDOWS answers "
      "a version only when it is newer than the query's). The account's "
      "open channels are set with '{\"cmd\":\"channels.set\",\"channels\":[{\"client_id\":\"c1\","
      "\"remote_controls\":[],\"terminal_info\":{\"client_id\":\"t1\",\"pc_name\":\"office\"}}]}'."_s);
  parser.addHelpOption();
  parser.addOption({u"socket"_s, u"The control socket (<dir>/control.sock)."_s, u"path"_s});
  parser.addPositionalArgument(u"command"_s, u"The JSON command."_s);
  parser.process(app);
  // The command has to be one argument, so the shell must quote it: JSON split at its spaces gives
  // several and ends here.
  if (!parser.isSet(u"socket"_s) || parser.positionalArguments().size() != 1) {
    std::fprintf(stderr, "vn-backend-ctl: --socket and one command are required (see --help)\n");
    return 2;
  }
  QLocalSocket socket;
  socket.connectToServer(parser.value(u"socket"_s));
  if (!socket.waitForConnected(5000)) {
    std::fprintf(stderr, "vn-backend-ctl: %s\n", qPrintable(socket.errorString()));
    return 1;
  }
  socket.write(parser.positionalArguments().at(0).toUtf8() + '\n');
  // No event loop runs here, so this wait also drives the sending. An answer may come in pieces,
  // and the five seconds start anew with each.
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(5000)) {
      std::fprintf(stderr, "vn-backend-ctl: no answer\n");
      return 1;
    }
  }
  const QByteArray answer = socket.readLine();
  std::printf("%s", answer.constData());
  return answer.contains("\"ok\":true") ? 0 : 1;
}
