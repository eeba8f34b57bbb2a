#include "command_line.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QFileInfo>

#include <cstdio>

#include "pending.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

constexpr int kUsageError = 2;
constexpr int kNoDisplay = 1;

void print(FILE* stream, const QString& text) { std::fputs(text.toUtf8().constData(), stream); }

// The toolkit's own options, which the application object takes out of the arguments itself.
const QStringList& toolkitOptionsWithValue() {
  static const QStringList names{u"platform"_s, u"platformpluginpath"_s, u"platformtheme"_s, u"plugin"_s,
                                 u"qwindowgeometry"_s, u"qwindowicon"_s, u"qwindowtitle"_s, u"session"_s,
                                 u"qmljsdebugger"_s, u"display"_s, u"geometry"_s, u"name"_s, u"title"_s,
                                 u"visual"_s, u"style"_s, u"stylesheet"_s};
  return names;
}

const QStringList& toolkitFlags() {
  static const QStringList names{u"reverse"_s, u"widgetcount"_s, u"nograb"_s, u"dograb"_s, u"sync"_s,
                                 u"testability"_s};
  return names;
}

// The options the program itself and its helpers' starts carry; each parsed where it is used.
const QStringList& programOptionsWithValue() {
  static const QStringList names{
      // the start's mode, the fast-code shortcut and the forwarded fast-code arguments
      u"mod"_s, u"cmd"_s, u"fastcode"_s, u"control"_s,
      // the USB-over-IP helper's identity of its host
      u"remoteid"_s, u"mac"_s, u"userid"_s, u"hostname"_s, u"local_fastcode"_s, u"clientid"_s, u"pluginname"_s,
      u"seatid"_s, u"seat"_s, u"udx"_s,
      // a plug-in started in the main process
      u"port"_s,
      // the seamless quick start
      u"remoteId"_s, u"key"_s, u"accountName"_s,
      // the sign-in's return through the URL protocol
      u"url_protocol_code"_s, u"url_protocol_ext"_s};
  return names;
}

const QStringList& programFlags() {
  static const QStringList names{u"quitseamless"_s, u"closeseamless"_s, u"quickSeamless"_s, u"admin"_s, u"N"_s};
  return names;
}

void addOptions(QCommandLineParser& parser) {
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOption(QCommandLineOption(QStringList{u"h"_s, u"help"_s}));
  parser.addOption(QCommandLineOption(u"version"_s));
  parser.addOption(QCommandLineOption(u"verbose"_s));
  parser.addOption(QCommandLineOption(u"pending"_s));
  for (const QString& name : programOptionsWithValue() + toolkitOptionsWithValue()) {
    parser.addOption(QCommandLineOption(name, QString(), u"value"_s));
  }
  for (const QString& name : programFlags() + toolkitFlags()) parser.addOption(QCommandLineOption(name));
}

bool isSubWindowStart(const QStringList& arguments) {
  return arguments.size() > 1 && arguments.at(1) == u"multi_window"_s;
}

// The USB-over-IP helper takes every "--key=value" of its start as its login data.
bool isHelperData(const QStringList& arguments, const QString& name) {
  if (arguments.value(1) != u"--mod=remote_plugin"_s) return false;
  const QString prefix = u"--"_s + name + u'=';
  for (const QString& argument : arguments) {
    if (argument.startsWith(prefix)) return true;
  }
  return false;
}

QString platformOption(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    if (argument == u"--"_s) break;
    for (const QString& form : {u"-platform"_s, u"--platform"_s}) {
      if (argument == form) return arguments.value(i + 1);
      if (argument.startsWith(form + u'=')) return argument.mid(form.size() + 1);
    }
  }
  return {};
}

bool hasDisplayOption(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (argument == u"-display"_s || argument == u"--display"_s || argument.startsWith(u"-display="_s) ||
        argument.startsWith(u"--display="_s)) {
      return true;
    }
  }
  return false;
}

bool waylandReachable() {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + u"/wayland-0"_s);
}

bool x11Reachable(const QStringList& arguments) {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || hasDisplayOption(arguments);
}

}  // namespace

QString CommandLine::usage() {
  return uR"(Usage: vornic [options] [link]
       vornic multi_window <window id> <start data>

Vornic controls your computers and devices from this one: their desktops, files, terminals,
cameras and hardware.

Options:
  -h, --help                 Show this help and exit.
  --version                  Show the product's name and version and exit.
  --verbose                  Show info and debug lines on the console too; without it the
                             console shows warnings and errors, and the log file keeps the rest.
  --pending                  List what this build still runs in place of a part not built yet,
                             and exit.
  --mod=remote_plugin        Start as the USB-over-IP helper of one host; the local service
                             starts it with --fastcode=, --remoteid=, --mac=, --userid=,
                             --hostname=, --local_fastcode=, --clientid=, --pluginname=,
                             --seatid=, --seat= and --udx=.
  --mod=fastcontrol --fastcode=<code> --control=<kind>
                             Open a session to a fast code (a desktop shortcut's start).
  --cmd=autorun              Start hidden, in the tray (the start with the session).
  --quitseamless, --closeseamless, --quickSeamless
                             Hand a seamless window's taskbar action to the running app.
  --url_protocol_code=<code> --url_protocol_ext=<json>
                             Finish a sign-in in the browser (the sign-in page's return).
  The toolkit's own options (-platform, -display, -style, ...) are taken as well.

Arguments:
  link                       A sign-in link "x-vn-tarvel-auth://oauth?..." from the browser;
                             a running app takes it over.
  multi_window               The start of one sub-window's engine, made by the main window
                             (start data "-": read from standard input).

Environment:
  VN_VERBOSE=1               As --verbose.

A second start hands its arguments to the app that already runs and ends.
)"_s;
}

QString CommandLine::version() {
  return QStringLiteral(VN_APP_NAME) + u' ' + QStringLiteral(VN_APP_VERSION) + u'\n';
}

bool CommandLine::isVerbose(const QStringList& arguments) {
  if (qEnvironmentVariable("VN_VERBOSE") == u"1"_s) return true;
  for (const QString& argument : arguments.mid(1)) {
    if (argument == u"--"_s) break;
    if (argument == u"--verbose"_s) return true;
  }
  return false;
}

QString CommandLine::missingDisplay(const QStringList& arguments) {
  QString platforms = platformOption(arguments);
  if (platforms.isEmpty()) platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
  if (platforms.isEmpty()) {
    if (x11Reachable(arguments) || waylandReachable()) return {};
    return u"no display: neither DISPLAY nor WAYLAND_DISPLAY is set"_s;
  }
  // A list of platforms is tried in order; one that can start is enough.
  QStringList missing;
  for (const QString& entry : platforms.split(u';', Qt::SkipEmptyParts)) {
    const QString name = entry.section(u':', 0, 0).trimmed();
    if (name == u"xcb"_s) {
      if (x11Reachable(arguments)) return {};
      missing << u"DISPLAY is not set"_s;
    } else if (name.startsWith(u"wayland"_s)) {
      if (waylandReachable()) return {};
      missing << u"WAYLAND_DISPLAY is not set"_s;
    } else {
      return {};
    }
  }
  return u"no display: "_s + missing.join(u", "_s);
}

std::optional<int> CommandLine::answer(const QStringList& arguments) {
  if (!isSubWindowStart(arguments)) {
    QCommandLineParser parser;
    addOptions(parser);
    const bool parsed = parser.parse(arguments);
    QStringList unknown;
    for (const QString& name : parser.unknownOptionNames()) {
      if (!isHelperData(arguments, name)) unknown << name;
    }
    if (!unknown.isEmpty() || (!parsed && parser.unknownOptionNames().isEmpty())) {
      const QString why = unknown.isEmpty() ? parser.errorText() : u"Unknown option '"_s + unknown.first() + u"'."_s;
      print(stderr, u"vornic: "_s + why + u"\nTry 'vornic --help' for the options.\n"_s);
      return kUsageError;
    }
    if (parser.isSet(u"help"_s)) {
      print(stdout, usage());
      return 0;
    }
    if (parser.isSet(u"version"_s)) {
      print(stdout, version());
      return 0;
    }
    // Needs no display and no service: what this build still runs in place of an owner.
    if (parser.isSet(u"pending"_s)) {
      print(stdout, vn::Pending::printed());
      return 0;
    }
  }
  const QString display = missingDisplay(arguments);
  if (!display.isEmpty()) {
    print(stderr, u"vornic: cannot open a window: "_s + display + u".\n"_s);
    return kNoDisplay;
  }
  return std::nullopt;
}

}  // namespace vn::app
