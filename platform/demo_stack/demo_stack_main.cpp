// vn-demo-stack: the embedded default. Starts, on loopback and in a fresh private runtime folder,
// the stand-in service with this device's ID and verification code, the stand-in back end over
// TLS serving the demo data, and the stand-in push server, as one process group that ends as a
// whole; scripts/run and the end-to-end tests both use it (through scripts/demo-stack).

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include <cstdio>

#include "demo_stack_paths.h"
#include "stack_commands.h"
#include "stack_hardware.h"
#include "stack_news.h"
#include "stack_phone.h"
#include "stack_update_signing.h"
#include "stack_visitor.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(u"vn-demo-stack"_s);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      u"The demo stack: start [--owner PID] [--join], stop, status, env, account, reset.\n"
      "start brings up the stand-in service (Tarvel), back end and push server on 127.0.0.1 with "
      "free ports; --owner ends the stack when that process ends; a second start refuses (exit "
      "3) or, with --join, joins the running stack. env prints shell lines that point the app at "
      "the stack; account prints the demo account and its password; reset (while stopped) makes the "
      "back end forget the sign-ins and tokens it keeps between starts; secrets (for tests) prints "
      "every secret the running stack holds or handed out, one \"<kind> <secret>\" a line; phone "
      "request|prohibit|close|keys|apply-open [remote id] sends what the owner's phone and the back end "
      "push to the signed-in app about remote-access authorisation (a controller's request, a "
      "prohibition, a closed authorisation, a key issued for the host, a notice to open the "
      "authorisation), for the stack's account and this PC's host unless told otherwise; "
      "visitor connect [--peer NAME] [--plugin FEATURE] [--os PLATFORM] [--fastcode CODE] [--change-control] makes a "
      "controller connect a feature to this PC and prints its index; visitor leave <index> ends that connection; "
      "visitor file <index> --name PATH --done N --total N [--down] [--type 0|1|2|4] [--tranid ID] reports a file "
      "transfer of it, visitor browse|delete <index> <path> a folder it browses or a file it deleted, visitor rename "
      "<index> <old> <new> a rename, visitor voice <index> <code> a voice event (8 a call runs, 9 it ended); "
      "news --kind <n> --title TEXT --text TEXT [--btn LABEL --url ADDRESS] pushes one news message to the "
      "signed-in app; hardware switch <serial number> <outlet from 0> on|off switches an outlet of the "
      "account's device at the device itself, which pushes the switch to the signed-in app; hardware led "
      "<serial number> on|off turns its indicator light on or off; hardware answer <serial number> <delay ms> "
      "[result code [device api]] holds its next answer to a switch by the app (with a device API, to that API) "
      "that long and refuses it with a code other than 0; "
      "hardware clock <seconds> moves the devices' clock on, so that countdowns and timers fall due; hardware "
      "isbind <code> [message] gives the back end's next answer to a label's is-bound query; hardware "
      "reply <serial number> <device api> <body> [times] answers that operation of the device with the body; "
      "visitor chat <index> <text> a chat message, visitor chat-echo on|off whether each chat sent comes back as "
      "\"echo: \" and the text, visitor permission <index> km|clipboard|file [--state 5|6|4] a request for a right, "
      "visitor handover <index> --fastcode ID --code CODE [--permission N] an invitation to change sides; "
      "visitor request [--peer NAME] [--kind 0-3] [--support] [--change-control] [--winuser NAME] [--client ID] "
      "[--session ID] [--login-type N] [--block-record JSON] [--ip ADDRESS] [--code CODE] [--refuse-answers] asks for "
      "this PC (refused by the service, and never offered, when remote assistance is off, the address or the "
      "time is filtered, or two-factor verification is on without this PC's code); visitor "
      "risk-query <index> asks the app for the requester's rating; "
      "publish-update <version> [--logs HTML] [--size BYTES] publishes a package of the app's own, "
      "signed under the demo's update key, which the app offers when that version is newer than "
      "its own. State: "
      "$VN_DEMO_STACK_DIR (default $XDG_RUNTIME_DIR/vornic-demo); demo secrets: "
      "$XDG_DATA_HOME/vornic-demo."_s);
  parser.addHelpOption();
  parser.addPositionalArgument(u"command"_s, u"start, stop, status, env, account, reset, secrets, phone, news or publish-update."_s);
  parser.addOption({u"kind"_s,
                    u"news: the message kind (a number); visitor request: 0 desktop, 1 file transfer, 2 console, "
                    u"3 SSH (default 0)."_s,
                    u"n"_s});
  parser.addOption({u"title"_s, u"news: the message's title."_s, u"text"_s});
  parser.addOption({u"text"_s, u"news: the message's text."_s, u"text"_s});
  parser.addOption({u"btn"_s, u"news: the link's label."_s, u"label"_s});
  parser.addOption({u"url"_s, u"news: the link's address."_s, u"address"_s});
  parser.addOption({u"user"_s, u"phone: the user id the push is meant for (default: the stack's account)."_s, u"id"_s});
  parser.addOption({u"status"_s, u"phone prohibit|close: the credit status it carries (default: the action's)."_s,
                    u"text"_s});
  parser.addOption({u"key"_s, u"phone keys: the key issued for the host (default: a random one, printed)."_s, u"key"_s});
  parser.addOption({u"host-name"_s, u"phone: the host's name as the phone shows it."_s, u"name"_s});
  parser.addOption({u"blanks"_s, u"phone apply-open: write the Base64 params' \"+\" as blanks."_s});
  parser.addOption({u"logs"_s, u"publish-update: the change log's HTML list (default: one naming the version)."_s,
                    u"html"_s});
  parser.addOption({u"size"_s, u"publish-update: the package's size in bytes (default 4096)."_s, u"bytes"_s});
  parser.addOption({u"peer"_s, u"visitor connect: the controller's name."_s, u"name"_s});
  parser.addOption({u"plugin"_s, u"visitor connect: the feature it connects (default desktop)."_s, u"feature"_s});
  parser.addOption({u"os"_s, u"visitor connect: the controller's platform (default windows)."_s, u"platform"_s});
  parser.addOption({u"fastcode"_s, u"visitor connect: the controller's own device ID."_s, u"code"_s});
  parser.addOption({u"change-control"_s, u"visitor connect: the controller can take a hand-over of control."_s});
  parser.addOption({u"support"_s, u"visitor request: the rights can be granted one by one."_s});
  parser.addOption({u"winuser"_s, u"visitor request: the Windows user of this PC who waits for the control."_s, u"name"_s});
  parser.addOption({u"client"_s, u"visitor request|connect: the controller's client id."_s, u"id"_s});
  parser.addOption({u"session"_s, u"visitor request|connect: the session id."_s, u"id"_s});
  parser.addOption({u"login-type"_s, u"visitor request|connect: how the controller reached this PC (0 to 5)."_s, u"n"_s});
  parser.addOption({u"block-record"_s, u"visitor request: the blocked-visitor record, as JSON text."_s, u"json"_s});
  parser.addOption({u"refuse-answers"_s, u"visitor request: the service refuses the local user's answers."_s});
  parser.addOption({u"name"_s, u"visitor file: the file's full path on this PC."_s, u"path"_s});
  parser.addOption({u"done"_s, u"visitor file: the bytes done."_s, u"n"_s});
  parser.addOption({u"total"_s, u"visitor file: the file's size in bytes."_s, u"n"_s});
  parser.addOption({u"down"_s, u"visitor file: the file comes to this PC."_s});
  parser.addOption({u"type"_s, u"visitor file: the kind of update, 0, 1, 2 or 4 (default 0)."_s, u"kind"_s});
  parser.addOption({u"tranid"_s, u"visitor file: the transfer's id."_s, u"id"_s});
  parser.addOption({u"state"_s, u"visitor permission: the request's state, 5 asked, 6 withdrawn, 4 refused (default 5)."_s,
                    u"n"_s});
  parser.addOption({u"code"_s, u"visitor handover: the inviting device's verification code; visitor request: the code "
                                u"the controller gives."_s, u"code"_s});
  parser.addOption({u"ip"_s, u"visitor request: the controller's address."_s, u"address"_s});
  parser.addOption({u"permission"_s, u"visitor handover: the proposed permission setting (default 0)."_s, u"n"_s});
  parser.addOption({u"owner"_s, u"start: stop the stack when this process ends (default: VN_DEMO_STACK_OWNER)."_s, u"pid"_s});
  parser.addOption({u"join"_s, u"start: join a running stack instead of refusing."_s});
  parser.addOption({u"seed"_s,
                    u"start: the demo data (default: seed/demo-seed.json beside "
                    "the program)."_s,
                    u"file"_s});
  QCommandLineOption readyFd(u"ready-fd"_s, u"(supervise) where to report."_s, u"fd"_s);
  readyFd.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(readyFd);
  parser.process(app);

  const QStringList commands = parser.positionalArguments();
  const QString command = commands.value(0);
  std::optional<qint64> owner;
  // A test process names itself in VN_DEMO_STACK_OWNER, so every stack it starts, through any
  // script, ends with it however it ends (a time-out's kill, a crash, a signal to the run).
  const QString ownerText = parser.isSet(u"owner"_s)
                                ? parser.value(u"owner"_s)
                                : qEnvironmentVariable("VN_DEMO_STACK_OWNER");
  if (!ownerText.isEmpty()) {
    bool ok = false;
    owner = ownerText.toLongLong(&ok);
    if (!ok || *owner <= 0) {
      std::fprintf(stderr, "demo-stack: --owner (or VN_DEMO_STACK_OWNER) takes a process id\n");
      return 2;
    }
  }
  using namespace vn::demo_stack;
  const DemoStackPaths paths = DemoStackPaths::fromEnvironment(
      QCoreApplication::applicationDirPath(), parser.value(u"seed"_s));
  if (command == u"phone"_s) {
    if (commands.size() < 2 || commands.size() > 3) {
      std::fprintf(stderr, "demo-stack: phone request|prohibit|close|keys|apply-open [remote id] | scan [phone name] | approve\n");
      return 2;
    }
    PhoneOptions options;
    options.userId = parser.value(u"user"_s);
    // A scan names the phone that scanned; the others the host they are about.
    if (commands.at(1) == u"scan"_s) {
      options.phoneName = commands.value(2);
    } else {
      options.remoteId = commands.value(2);
    }
    options.status = parser.value(u"status"_s);
    options.key = parser.value(u"key"_s);
    options.hostName = parser.value(u"host-name"_s);
    options.blanks = parser.isSet(u"blanks"_s);
    return runPhone(paths, commands.at(1), std::move(options));
  }
  if (command == u"news"_s) {
    NewsOptions options{parser.value(u"kind"_s), parser.value(u"title"_s), parser.value(u"text"_s),
                        parser.value(u"btn"_s), parser.value(u"url"_s)};
    return runNews(paths, options);
  }
  if (command == u"hardware"_s) return runHardware(paths, commands.mid(1));
  if (command == u"visitor"_s) {
    VisitorOptions options = VisitorOptions::of(parser.value(u"peer"_s), parser.value(u"plugin"_s), parser.value(u"os"_s));
    options.fastcode = parser.value(u"fastcode"_s);
    options.changeControl = parser.isSet(u"change-control"_s);
    options.name = parser.value(u"name"_s);
    options.done = parser.value(u"done"_s);
    options.total = parser.value(u"total"_s);
    options.down = parser.isSet(u"down"_s);
    options.type = parser.value(u"type"_s);
    options.tranId = parser.value(u"tranid"_s);
    options.state = parser.value(u"state"_s);
    options.code = parser.value(u"code"_s);
    options.permission = parser.value(u"permission"_s);
    options.kind = parser.value(u"kind"_s);
    options.support = parser.isSet(u"support"_s);
    options.winUser = parser.value(u"winuser"_s);
    options.client = parser.value(u"client"_s);
    options.session = parser.value(u"session"_s);
    options.loginType = parser.value(u"login-type"_s);
    options.blockRecord = parser.value(u"block-record"_s);
    options.ip = parser.value(u"ip"_s);
    options.refuseAnswers = parser.isSet(u"refuse-answers"_s);
    return runVisitor(paths, commands.mid(1), options);
  }
  if (command == u"publish-update"_s) {
    if (commands.size() != 2) {
      std::fprintf(stderr, "demo-stack: publish-update <version> [--logs HTML] [--size BYTES]\n");
      return 2;
    }
    PublishUpdateOptions options;
    options.version = commands.at(1);
    options.logs = parser.value(u"logs"_s);
    if (parser.isSet(u"size"_s)) {
      bool ok = false;
      options.size = parser.value(u"size"_s).toLongLong(&ok);
      if (!ok) options.size = -1;
    }
    return runPublishUpdate(paths, options);
  }
  if (commands.size() != 1) {
    std::fprintf(stderr,
                 "demo-stack: one command: start, stop, status, env, account, reset, secrets, phone or publish-update (see --help)\n");
    return 2;
  }
  if (command == u"start"_s) return runStart(paths, owner, parser.isSet(u"join"_s));
  if (command == u"supervise"_s) {
    return runSupervise(paths, owner, parser.isSet(readyFd) ? parser.value(readyFd).toInt() : -1);
  }
  if (command == u"stop"_s) return runStop(paths);
  if (command == u"status"_s) return runStatus(paths);
  if (command == u"env"_s) return runEnv(paths);
  if (command == u"account"_s) return runAccount(paths);
  if (command == u"reset"_s) return runReset(paths);
  if (command == u"secrets"_s) return runSecrets(paths);
  std::fprintf(stderr, "demo-stack: unknown command %s (see --help)\n", qPrintable(command));
  return 2;
}
