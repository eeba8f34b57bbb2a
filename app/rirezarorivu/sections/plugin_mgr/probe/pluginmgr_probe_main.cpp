// vn_pluginmgr_probe: one session engine's feature manager over the core beside the program (the
// stand-in in a build), driven by one command a line on standard input. The main window's answers
// and the connect handshake's answer are given as options, so a connect runs its whole road into
// the core. Every listener call and every command answer is one line on standard output; console
// and log lines go to standard error.
//
// Options: --window-id <text> (default "5"), --helper-mode, --main <JSON object: message name ->
// answer>, --login <JSON: the handshake's answer ("HttpsAddress", "UdpAddress", "session", ...)
// or {"error": code}>.
// Commands:
//   connect <type> <host JSON> [options JSON]   "connect <type> <remote id> <result>"
//   state <type> <remote id>                    "state <PluginState>"
//   error <type> <remote id>                    "error <PluginError or null>"
//   disconnect <type> <remote id> | disconnect all
//   emit <type> <remote id> <event id>          "emit <answer or null>"
//   listen <type> <remote id>                   then "listener <type> <remote id> <state> <error>"
//   file <remote id> <operation> [args], engine <remote id>   (file_probe_commands.h)
//   transfer, queue, pause, resume, cancel                   (transfer_probe_commands.h)
//   browse, send, answer                                     (browse_probe_commands.h)
//   call <feature> <remote id> <operation> [args], target <feature> <remote id>
//                                               (feature_probe_commands.h)
//   sort <listing.json> <key> asc|desc [hidden] [system], names <listing.json> <system>
//                                               (listing_probe_commands.h)

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "browse_probe_commands.h"
#include "console_print.h"
#include "feature_probe_commands.h"
#include "file_probe_commands.h"
#include "listing_probe_commands.h"
#include "transfer_probe_commands.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "tests/recording_desktop_view_model.h"
#include "vn_host.h"
#include "vn_plugin_connector_mgr.h"
#include "vn_plugin_mgr.h"
#include "vn_plugin_mgr_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void printLine(const QString& line) {
  std::fprintf(stdout, "%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

std::optional<PluginType> typeNamed(const QString& name) {
  for (int index = 0; index < kPluginTypeCount; ++index) {
    if (pluginTypeName(static_cast<PluginType>(index)) == name) return static_cast<PluginType>(index);
  }
  return std::nullopt;
}

QJsonObject objectOf(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// The engine around the manager: the main window answers from --main, the handshake from --login.
class ProbeServices final : public VnPluginMgrServices {
 public:
  ProbeServices(QString windowId, bool helper, QJsonObject main, QJsonObject login)
      : _windowId(std::move(windowId)), _helper(helper), _main(std::move(main)), _login(std::move(login)) {}

  QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap) override {
    co_return QCborValue::fromJsonValue(_main.value(method));
  }
  bool isHelperMode() override { return _helper; }
  QString helperLoginValue(const QString& key) override { return _main.value(key).toString(); }
  QCoro::Task<std::optional<QString>> installConfigValue(QString key) override {
    const QJsonValue value = _main.value(u"config.ini:"_s + key);
    if (!value.isString()) co_return std::nullopt;
    co_return value.toString();
  }
  std::optional<QString> windowIdText() override { return _windowId; }
  std::optional<qint64> splitDataFirst() override { return std::nullopt; }
  std::optional<qint64> splitDataSecond() override { return std::nullopt; }
  QString localFastcode() override { return _main.value(u"localFastcode"_s).toString(); }
  QString signedInAccountName() override { return {}; }
  QString signedInUserId() override { return {}; }
  QString appVersion() override { return u"0.0.0"_s; }
  QCoro::Task<QVariant> preference(QString key, QVariant defaultValue) override {
    const QJsonValue value = _main.value(u"pref:"_s + key);
    co_return value.isUndefined() ? defaultValue : value.toVariant();
  }
  QCoro::Task<bool> setPreference(QString, QVariant) override { co_return true; }
  QCoro::Task<std::optional<ExpressError>> expressLogin(std::shared_ptr<VNHost> host,
                                                        ExpressLoginInputs in) override {
    co_return answerLogin(*host, in.action);
  }
  QCoro::Task<std::optional<ExpressError>> sessionLogin(std::shared_ptr<VNHost> host,
                                                        ExpressSessionLoginInputs in) override {
    co_return answerLogin(*host, in.action);
  }
  QCoro::Task<std::optional<ExpressError>> refreshSession(std::shared_ptr<VNHost> host, ExpressSessionLoginInputs in,
                                                          bool) override {
    co_return answerLogin(*host, in.action);
  }
  QCoro::Task<std::optional<ExpressError>> powerLogin(std::shared_ptr<VNHost> host, PowerLoginInputs in) override {
    co_return answerLogin(*host, in.action);
  }
  void cancelRequest(const VNHost&) override {}
  bool withOutTab() override { return false; }
  // The probe keeps no session times: the app's preferences are not its to write.
  void saveStartRemoteTime(const QString&, qint64, PluginType) override {}
  void saveFinishRemoteTime(const QString&, qint64, PluginType) override {}
  void markTabClosing() override {}

 private:
  std::optional<ExpressError> answerLogin(VNHost& host, const QString& action) {
    printLine(u"login "_s + action + u" "_s + host.remoteId());
    if (_login.contains(u"error"_s)) {
      ExpressError error(ExpressErrorType::expressFail);
      error.messageTypeCode = _login.value(u"error"_s).toInt();
      return error;
    }
    host.expressInfo = ExpressInfo::fromJson(QCborValue::fromJsonValue(_login), action);
    return std::nullopt;
  }

  QString _windowId;
  bool _helper;
  QJsonObject _main;
  QJsonObject _login;
};

class PrintingStateListener final : public IPluginMgrStateListener {
 public:
  PrintingStateListener(PluginType type, QString remoteId) : _type(type), _remoteId(std::move(remoteId)) {}
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) override {
    printLine(u"listener "_s + pluginTypeName(_type) + u" "_s + _remoteId + u" "_s + toString(state) + u" "_s +
              (error ? error->toString() : u"null"_s));
  }

 private:
  PluginType _type;
  QString _remoteId;
};

std::vector<std::shared_ptr<PrintingStateListener>>& keptListeners() {
  static std::vector<std::shared_ptr<PrintingStateListener>> listeners;
  return listeners;
}

QCoro::Task<> runConnect(PluginType type, QJsonObject hostJson, QJsonObject optionsJson) {
  auto host = VNHost::fromRemotesJson(QCborValue::fromJsonValue(hostJson));
  PluginConnectOptions options;
  options.isFastCode = optionsJson.value(u"isFastCode"_s).toBool();
  options.isCreditPwd = optionsJson.value(u"isCreditPwd"_s).toBool();
  if (optionsJson.value(u"sysName"_s).isString()) options.sysName = optionsJson.value(u"sysName"_s).toString();
  if (optionsJson.value(u"sysPwd"_s).isString()) options.sysPwd = optionsJson.value(u"sysPwd"_s).toString();
  if (optionsJson.value(u"serverLine"_s).isDouble()) options.serverLine = optionsJson.value(u"serverLine"_s).toInteger();
  if (optionsJson.value(u"firstLogEventId"_s).isString()) {
    options.firstLogEventId = optionsJson.value(u"firstLogEventId"_s).toString();
  }
  try {
    auto run = VNPluginMgr::share().connect(host, type, std::move(options));
    const int result = co_await std::move(run);
    printLine(u"connect "_s + pluginTypeName(type) + u" "_s + host->remoteId() + u" "_s + QString::number(result));
  } catch (const std::exception& error) {
    printLine(u"connect failed: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> runEmit(PluginType type, QString remoteId, QString eventId) {
  auto call = VNPluginMgr::share().emitRaw(eventId, type, remoteId, {});
  const std::optional<QVariant> answer = co_await std::move(call);
  printLine(u"emit "_s + (answer ? answer->toString() : u"null"_s));
}

std::shared_ptr<vn::test::RecordingDesktopViewModel>& probeViewModel() {
  static auto viewModel = std::make_shared<vn::test::RecordingDesktopViewModel>();
  return viewModel;
}

QString answerText(const std::optional<PropertyValue>& value) {
  if (!value) return u"null"_s;
  if (const auto* text = std::get_if<QString>(&*value)) return *text;
  if (const auto* number = std::get_if<qint32>(&*value)) return QString::number(*number);
  return u"value"_s;
}

// "desktop <op> <remote id> [args]", "attach|detach|heard <remote id>": the host's desktop
// connector and a recording session view model.
void runDesktopCommand(const QStringList& words) {
  const QString command = words.first();
  const bool isOp = command == u"desktop"_s;
  const QString op = isOp ? words.value(1) : QString();
  const QString remoteId = words.value(isOp ? 2 : 1);
  const auto desktop = VNPluginMgr::share().desktopInterface(PluginType::desktop, remoteId);
  if (!desktop) {
    printLine(u"error: no desktop for "_s + remoteId);
    return;
  }
  auto arg = [&words](int i) { return words.value(3 + i).toLongLong(); };
  if (command == u"attach"_s) {
    desktop->setDesktopEventListener(probeViewModel());
  } else if (command == u"detach"_s) {
    desktop->setDesktopEventListener(nullptr);
  } else if (command == u"heard"_s) {
    printLine(u"heard "_s + probeViewModel()->heard.join(u' '));
    return;
  } else if (op == u"limitsize"_s) {
    printLine(u"desktop limitsize "_s + (desktop->setLimitSize(arg(0), arg(1)) ? u"true"_s : u"false"_s));
  } else if (op == u"seamless"_s) {
    desktop->controlDesktopSetSeamless(words.value(3) == u"on"_s);
  } else if (op == u"session"_s) {
    printLine(u"desktop session "_s + desktop->getReconnectSession());
  } else if (op == u"property"_s) {
    printLine(u"desktop property "_s + answerText(desktop->_getPropertyData(static_cast<int>(arg(0)))));
  } else if (op == u"maxfps"_s) {
    printLine(u"desktop maxfps "_s + QString::number(desktop->maxFps()));
  } else if (op == u"displays"_s) {
    const auto modes = desktop->_getAllDisplaySetting(arg(0));
    printLine(u"desktop displays "_s + (modes ? QString::number(modes->size()) : u"null"_s));
  } else {
    printLine(u"error: unknown desktop operation: "_s + op);
    return;
  }
  printLine(command + u" "_s + (isOp ? op + u" "_s : QString()) + remoteId);
}

void runCommand(const QString& line) {
  const QStringList words = line.trimmed().split(u' ', Qt::SkipEmptyParts);
  if (words.isEmpty()) return;
  const QString command = words.first();
  if (runFileProbeCommand(words, printLine)) return;
  if (runTransferProbeCommand(words, printLine)) return;
  if (runBrowseProbeCommand(words, printLine)) return;
  if (runListingProbeCommand(words, printLine)) return;
  if (runFeatureProbeCommand(words, printLine)) return;
  if (command == u"disconnect"_s && words.value(1) == u"all"_s) {
    VNPluginMgr::share().disconnectAll();
    printLine(u"disconnect all"_s);
    return;
  }
  if (command == u"desktop"_s || command == u"attach"_s || command == u"detach"_s || command == u"heard"_s) {
    runDesktopCommand(words);
    return;
  }
  // "network down|up <remote id>" and "forward on|off <remote id>" act on the host's desktop.
  if (command == u"network"_s || command == u"forward"_s) {
    const QString mode = words.value(1);
    const QString remoteId = words.value(2);
    VNPluginMgr& manager = VNPluginMgr::share();
    if (command == u"network"_s && mode == u"down"_s) {
      manager.networkDown(remoteId);
    } else if (command == u"network"_s && mode == u"up"_s) {
      manager.networkUp(remoteId);
    } else if (command == u"forward"_s && (mode == u"on"_s || mode == u"off"_s)) {
      manager.forward(false, mode == u"on"_s,
                      [](bool started) { printLine(u"forward "_s + (started ? u"true"_s : u"false"_s)); },
                      VnPluginMgrServices::instance().localFastcode(), remoteId);
    } else {
      printLine(u"error: unknown mode: "_s + mode);
      return;
    }
    printLine(command + u" "_s + mode + u" "_s + remoteId);
    return;
  }
  const std::optional<PluginType> type = typeNamed(words.value(1));
  if (!type) {
    printLine(u"error: unknown feature type: "_s + words.value(1));
    return;
  }
  const QString rest = line.trimmed().section(u' ', 2);
  if (command == u"connect"_s) {
    // The host JSON and the options JSON are the last two words' worth of text: split at "} {".
    const qsizetype split = rest.indexOf(u"} {"_s);
    const QString hostText = split < 0 ? rest : rest.left(split + 1);
    const QString optionsText = split < 0 ? QString() : rest.mid(split + 2);
    runConnect(*type, objectOf(hostText), objectOf(optionsText));
  } else if (command == u"state"_s) {
    printLine(u"state "_s + toString(VNPluginMgr::share().state(*type, words.value(2))));
  } else if (command == u"error"_s) {
    const std::optional<PluginError> error = VNPluginMgr::share().error(*type, words.value(2));
    printLine(u"error "_s + (error ? error->toString() : u"null"_s));
  } else if (command == u"disconnect"_s) {
    VNPluginMgr::share().disconnect(*type, words.value(2));
    printLine(u"disconnect "_s + pluginTypeName(*type) + u" "_s + words.value(2));
  } else if (command == u"emit"_s) {
    runEmit(*type, words.value(2), words.value(3));
  } else if (command == u"listen"_s) {
    auto listener = std::make_shared<PrintingStateListener>(*type, words.value(2));
    keptListeners().push_back(listener);
    VNPluginMgr::share().addWeakListener(listener, *type, words.value(2));
    printLine(u"listen "_s + pluginTypeName(*type) + u" "_s + words.value(2));
  } else {
    printLine(u"error: unknown command: "_s + command);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn_pluginmgr_probe"_s);
  QCommandLineParser parser;
  parser.setApplicationDescription(u"Drives one session engine's feature manager from standard input."_s);
  parser.addHelpOption();
  const QCommandLineOption windowIdOption(u"window-id"_s, u"The engine's window id text."_s, u"text"_s, u"5"_s);
  const QCommandLineOption helperOption(u"helper-mode"_s, u"Run as the USB-over-IP helper."_s);
  const QCommandLineOption mainOption(u"main"_s, u"The main window's answers (JSON object)."_s, u"json"_s, u"{}"_s);
  const QCommandLineOption loginOption(u"login"_s, u"The connect handshake's answer (JSON)."_s, u"json"_s, u"{}"_s);
  parser.addOptions({windowIdOption, helperOption, mainOption, loginOption});
  parser.process(app);

  vn::c_adapter::setConsolePrinter([](const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  });
  VnPluginMgrServices::install(std::make_shared<ProbeServices>(parser.value(windowIdOption),
                                                               parser.isSet(helperOption),
                                                               objectOf(parser.value(mainOption)),
                                                               objectOf(parser.value(loginOption))));

  std::thread stdinReader([&app] {
    std::string line;
    while (std::getline(std::cin, line)) {
      const QString command = QString::fromStdString(line);
      QMetaObject::invokeMethod(&app, [command] { runCommand(command); }, Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(&app, [] { quitAfterFileCommands(); }, Qt::QueuedConnection);
  });
  const int code = QCoreApplication::exec();
  stdinReader.join();
  VNPluginMgr::share().uninit();
  return code;
}
