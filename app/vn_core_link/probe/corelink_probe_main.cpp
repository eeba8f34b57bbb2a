// vn_corelink_probe: starts the core in this process the way an engine does, registers a printing
// listener of every kind and prints each listener call on standard output. Console lines go to
// standard error. Commands on standard input: "warmup", "ssl-auth true|false". Ends when
// standard input closes.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "console_print.h"
#include "dl_open.h"
#include "native_port.h"
#include "plugin_entity_map.h"
#include "printing_listeners.h"
#include "vn_core_link_events.h"
#include "vn_core_link_runtime.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kProbePluginIndex = 1;

void printCall(const QString& call) {
  const QByteArray utf8 = call.toUtf8();
  std::fprintf(stdout, "%s\n", utf8.constData());
  std::fflush(stdout);
}

void runCommand(const QString& line) {
  const QString command = line.trimmed();
  try {
    if (command == u"warmup"_s) {
      startWarmupPluginModules();
    } else if (command == u"ssl-auth true"_s || command == u"ssl-auth false"_s) {
      setSslAuthMode(command.endsWith(u"true"_s));
    } else if (!command.isEmpty()) {
      vn::c_adapter::consolePrint(u"[probe] unknown command: "_s + command);
    }
  } catch (const std::exception& error) {
    vn::c_adapter::consolePrint(u"[probe] "_s + command + u" failed: "_s + QString::fromUtf8(error.what()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn_corelink_probe"_s);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"Starts the remote-control core and prints every listener call it causes."_s);
  parser.addHelpOption();
  const QCommandLineOption windowIdOption(u"window-id"_s, u"The engine's window id text."_s, u"text"_s);
  const QCommandLineOption helperModeOption(u"helper-mode"_s, u"Run as the USB-over-IP helper."_s);
  const QCommandLineOption coreIdOption(u"core-id"_s, u"The core plug-in id mapped to index 1."_s,
                                        u"n"_s, u"7"_s);
  parser.addOption(windowIdOption);
  parser.addOption(helperModeOption);
  parser.addOption(coreIdOption);
  parser.process(app);

  bool coreIdOk = false;
  const int coreId = parser.value(coreIdOption).toInt(&coreIdOk);
  if (!coreIdOk) {
    vn::c_adapter::consolePrint(u"[probe] --core-id needs a number"_s);
    return 2;
  }

  try {
    vn::c_adapter::dylib();
  } catch (const std::exception& error) {
    vn::c_adapter::consolePrint(u"[probe] "_s + QString::fromUtf8(error.what()));
    return 1;
  }

  vn::toolkit::NativePort port;
  listenCoreLinkPort(port);
  VNCoreLinkRuntime runtime(vn::c_adapter::vnCoreLinkDynamicLib());
  std::optional<QString> windowIdText;
  if (parser.isSet(windowIdOption)) {
    windowIdText = parser.value(windowIdOption);
  }
  const qint64 windowId =
      vn::core_link::computeCoreWindowId(windowIdText, parser.isSet(helperModeOption));

  vn::core_link::registerPrintingListeners(kProbePluginIndex, printCall);
  PluginEntityMap::instance().add(kProbePluginIndex, PluginEntityInfo{coreId, 0});

  try {
    initCorelink(port, runtime, windowId);
  } catch (const std::exception& error) {
    vn::c_adapter::consolePrint(u"[probe] initCorelink failed: "_s + QString::fromUtf8(error.what()));
    return 1;
  }

  std::thread stdinReader([&app] {
    std::string line;
    while (std::getline(std::cin, line)) {
      const QString command = QString::fromStdString(line);
      QMetaObject::invokeMethod(&app, [command] { runCommand(command); }, Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  });

  const int code = QCoreApplication::exec();
  stdinReader.join();
  try {
    runtime.vn_core_link_uninit(windowId);
  } catch (const std::exception& error) {
    vn::c_adapter::consolePrint(u"[probe] uninit failed: "_s + QString::fromUtf8(error.what()));
  }
  port.close();
  return code;
}
