// The simulated KVM box: serves the box's operations on its socket until terminated.
#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

#include <csignal>

#include "runtime_folder.h"
#include "uikit_w8_native.h"
#include "w8_box_server.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"The simulated W0.8 capture box. Serves $VN_W8_SOCKET (else w8-box.sock in the runtime folder) and "
      "logs every operation as one JSON line to $VN_W8_LOG (else w8-box-calls.jsonl there). Starts unplugged; "
      "drive it with vn-w8-ctl."_s);
  parser.addHelpOption();
  parser.process(application);

  const QString socketPath = vn::plugins::uikit_w8::boxSocketPath();
  QString logPath = qEnvironmentVariable("VN_W8_LOG");
  if (logPath.isEmpty()) logPath = vn::service_standin::runtimePath(u"w8-box-calls.jsonl"_s);
  vn::w8_box::W8BoxServer server;
  if (!server.listen(socketPath, logPath)) {
    QTextStream(stderr) << "vn-w8-standin: cannot serve " << socketPath << '\n';
    return 1;
  }
  std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
  std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
  QTextStream(stdout) << "vn-w8-standin: serving " << socketPath << '\n';
  return QCoreApplication::exec();
}
