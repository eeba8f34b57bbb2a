// Tarvel: the stand-in local service. Serves the client endpoints "16308" and "16309" and the
// control socket "service-ctl.sock" in the per-user runtime folder, keeps the configuration file
// given by --config, and writes service.log there. Ends on the control command "quit", SIGINT or
// SIGTERM.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "rclone_server_mode.h"
#include "service_server.h"
#include "service_state.h"

using namespace Qt::Literals::StringLiterals;

namespace {

int gStopPipe[2] = {-1, -1};

void onStopSignal(int) {
  const char wake = 'q';
  [[maybe_unused]] const ssize_t n = ::write(gStopPipe[1], &wake, 1);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"Tarvel"_s);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Stand-in local service: answers the RPC client library on the endpoints 16308 and 16309 "
      "and takes scripted answers and posts on service-ctl.sock in the runtime folder "
      "($VN_RUNTIME_DIR)."_s);
  parser.addHelpOption();
  const QCommandLineOption configOption(u"config"_s, u"The sectioned configuration file."_s,
                                        u"path"_s);
  // The app starts the service with these; the stand-in accepts and ignores them.
  const QCommandLineOption modOption(u"mod"_s, u"Start mode (ignored)."_s, u"mode"_s);
  const QCommandLineOption cmdOption(u"cmd"_s, u"Start command (ignored)."_s, u"command"_s);
  const QCommandLineOption loginInfoOption(
      u"login-info"_s, u"This device's sign-in record (a JSON object), answered by get_login_info."_s,
      u"path"_s);
  const QCommandLineOption usbipOption(
      u"usbip-devices"_s, u"Demo USB devices (a JSON list of device records) beside this PC's own."_s, u"path"_s);
  // The demo stack lists this PC's own devices ("/sys/bus/usb/devices"); tests name a folder of
  // their own or none, so the table does not depend on the machine.
  const QCommandLineOption usbipSysfsOption(u"usbip-sysfs"_s, u"The folder of this PC's USB devices."_s, u"path"_s);
  parser.addOption(usbipOption);
  parser.addOption(usbipSysfsOption);
  parser.addOption(configOption);
  parser.addOption(loginInfoOption);
  parser.addOption(modOption);
  parser.addOption(cmdOption);
  parser.process(app);
  if (parser.value(modOption) == u"rcloneserver"_s) return vn::service_standin::runRcloneServerMode(argv[0]);

  vn::service_standin::ServiceState state;
  if (parser.isSet(configOption) && !state.config().load(parser.value(configOption))) {
    std::fprintf(stderr, "Tarvel: cannot read %s\n", qPrintable(parser.value(configOption)));
    return 1;
  }
  state.applyConfig();
  if (parser.isSet(loginInfoOption)) {
    QFile file(parser.value(loginInfoOption));
    const QJsonDocument record =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
    if (!record.isObject()) {
      std::fprintf(stderr, "Tarvel: %s holds no JSON object\n",
                   qPrintable(parser.value(loginInfoOption)));
      return 1;
    }
    state.control(QJsonObject{{u"cmd"_s, u"set"_s}, {u"login_info"_s, record.object()}});
  }
  state.usbip().load(parser.value(usbipSysfsOption), parser.value(usbipOption));
  if (::pipe2(gStopPipe, O_CLOEXEC) != 0) {
    return 1;
  }
  ::signal(SIGINT, onStopSignal);
  ::signal(SIGTERM, onStopSignal);
  ::signal(SIGPIPE, SIG_IGN);

  vn::service_standin::ServiceServer server(state, {u"16308"_s, u"16309"_s});
  QString error;
  if (!server.listen(&error)) {
    std::fprintf(stderr, "Tarvel: %s\n", qPrintable(error));
    return 1;
  }
  server.run(gStopPipe[0]);
  return 0;
}
