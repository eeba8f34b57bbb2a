// vn_service_probe: runs the main window's start of the service link (or, with --usbip, the
// USB-over-IP client's) in this process and prints every listener call: "msg <id> <items>" and
// "status <n>" on standard output; console lines on standard error. Standard input commands:
// "link" (the start routine again) and "exit" (the exit order: main client, helper client,
// library), and one command per facade operation: its name followed by its arguments as JSON
// values separated by commas (`getConfig "base", "autologin", "1"`; the USB-over-IP client's
// startPlugin and stopPlugin as "usbip.startPlugin" and "usbip.stopPlugin", the verification
// settings as "verify.<setter>"), answered by one JSON line
// on standard output, {"op", "result"} or {"op", "error"}; the probe's account manager and
// settings model print what they are handed as JSON lines too. Ends when standard input closes.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "console_print.h"
#include "facade_commands.h"
#include "guarded_zone.h"
#include "printing_rpc_listeners.h"
#include "rpcclient_events.h"
#include "vn_rpc_helperclient_mgr.h"
#include "vn_rpcclient_mgr.h"
#include "vn_usbip_rpc_client_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void printLine(const QString& line) {
  const QByteArray utf8 = line.toUtf8();
  std::fprintf(stdout, "%s\n", utf8.constData());
  std::fflush(stdout);
}

void consoleLine(const QString& line) { vn::c_adapter::consolePrint(line); }

QString boolText(bool value) { return value ? u"true"_s : u"false"_s; }

// The main window's start routine: start until one start succeeded, wait once after that, then
// ask for the connection. The flags live as long as the engine.
class LinkStart final {
 public:
  void run() {
    VNRpcclientMgr& mgr = VNRpcclientMgr::share();
    if (!_started) {
      _started = mgr.start();
      consoleLine(u"[probe] start "_s + boolText(_started));
    }
    if (_started && !_waited) {
      _waited = true;
      consoleLine(u"[probe] waitConnect "_s + boolText(mgr.waitConnect()));
    }
    consoleLine(u"[probe] isConnect "_s + boolText(mgr.isConnect()));
  }

 private:
  bool _started = false;
  bool _waited = false;
};

void exitLink() {
  VNRpcclientMgr::share().uninit();
  VNRpcHelperclientMgr::share().uninit();
  VNRpcclientMgr::share().unInitRpcClient();
  consoleLine(u"[probe] exit done"_s);
}

void printJson(const QJsonObject& object) {
  printLine(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

// "<name> <JSON values, comma-separated>": the operation's answer line.
void runFacade(const QString& name, const QString& rest) {
  QJsonParseError error{};
  const QJsonDocument args =
      QJsonDocument::fromJson((u'[' + rest + u']').toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !args.isArray()) {
    printJson(QJsonObject{{u"op"_s, name},
                          {u"error"_s, QString(u"arguments are not JSON values: "_s + error.errorString())}});
    return;
  }
  printJson(vn::service_probe::runFacadeCommand(name, args.array()));
}

void runCommand(const QString& line, LinkStart& linkStart) {
  const QString command = line.trimmed();
  const qsizetype space = command.indexOf(u' ');
  const QString name = space < 0 ? command : command.left(space);
  if (vn::service_probe::isFacadeCommand(name)) {
    runFacade(name, space < 0 ? QString() : command.mid(space + 1));
    return;
  }
  try {
    if (command == u"link"_s) {
      linkStart.run();
    } else if (command == u"exit"_s) {
      exitLink();
    } else if (!command.isEmpty()) {
      consoleLine(u"[probe] unknown command: "_s + command);
    }
  } catch (const std::exception& error) {
    consoleLine(u"[probe] "_s + command + u" failed: "_s + QString::fromUtf8(error.what()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn_service_probe"_s);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Starts the local service link as the app does and prints every listener call."_s);
  parser.addHelpOption();
  const QCommandLineOption linkOption(u"link"_s, u"Whether the service link is supported."_s,
                                      u"on|off"_s, u"on"_s);
  const QCommandLineOption usbipOption(u"usbip"_s, u"Start the USB-over-IP client instead."_s);
  parser.addOption(linkOption);
  parser.addOption(usbipOption);
  parser.process(app);

  const QString link = parser.value(linkOption);
  if (link != u"on"_s && link != u"off"_s) {
    consoleLine(u"[probe] --link needs on or off"_s);
    return 2;
  }
  const bool supportRpc = link == u"on"_s;

  vn::c_adapter::setUncaughtErrorHandler(
      [](const QString& error) { consoleLine(u"[probe] uncaught error: "_s + error); });
  auto msgListener = std::make_shared<vn::service_probe::PrintingMsgListener>(printLine);
  auto statusListener =
      std::make_shared<vn::service_probe::PrintingStatusListener>(printLine, consoleLine);

  vn::service_probe::setFacadeEventPrinter(printJson);
  LinkStart linkStart;
  try {
    if (parser.isSet(usbipOption)) {
      VNUsbipRpcClientMgr& usbip = VNUsbipRpcClientMgr::share();
      usbip.init(supportRpc);
      const bool connected = usbip.startUsbipClient();
      consoleLine(u"[probe] startUsbipClient "_s + boolText(connected));
      if (connected) {
        vNAddListener(msgListener);
        vnAddStatusListener(statusListener);
      }
    } else {
      // The main window's start-up initialises the configuration model twice, and each time it
      // initialises the main client; the second must not make another client.
      VNRpcclientMgr::share().init(supportRpc);
      VNRpcclientMgr::share().init(supportRpc);
      if (!supportRpc) {
        // The link flag holds for every owner; the helper and USB clients are never created here.
        VNUsbipRpcClientMgr::share().init(false);
        VNRpcHelperclientMgr::share().init(false);
      }
      vNAddListener(msgListener);
      vnAddStatusListener(statusListener);
      linkStart.run();
    }
  } catch (const std::exception& error) {
    consoleLine(u"[probe] link start failed: "_s + QString::fromUtf8(error.what()));
    return 1;
  }

  std::thread stdinReader([&app, &linkStart] {
    std::string line;
    while (std::getline(std::cin, line)) {
      const QString command = QString::fromStdString(line);
      QMetaObject::invokeMethod(
          &app, [command, &linkStart] { runCommand(command, linkStart); }, Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  });

  const int code = QCoreApplication::exec();
  stdinReader.join();
  return code;
}
