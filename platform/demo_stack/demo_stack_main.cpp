// vn-demo-stack: the embedded default. Starts, on loopback and in a fresh private runtime folder,
// the stand-in service with this device's ID and verification code, the stand-in back end over
// TLS serving the demo data, and the stand-in push server, as one process group that ends as a
// whole; scripts/run and the end-to-end tests both use it (through scripts/demo-stack).

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>

#include <cstdio>

#include "demo_stack_paths.h"
#include "stack_commands.h"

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
      "every secret the running stack holds or handed out, one \"<kind> <secret>\" a line. State: "
      "$VN_DEMO_STACK_DIR (default $XDG_RUNTIME_DIR/vornic-demo); demo secrets: "
      "$XDG_DATA_HOME/vornic-demo."_s);
  parser.addHelpOption();
  parser.addPositionalArgument(u"command"_s, u"start, stop, status, env, account, reset or secrets."_s);
  parser.addOption({u"owner"_s, u"start: stop the stack when this process ends."_s, u"pid"_s});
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
  if (parser.isSet(u"owner"_s)) {
    bool ok = false;
    owner = parser.value(u"owner"_s).toLongLong(&ok);
    if (!ok || *owner <= 0) {
      std::fprintf(stderr, "demo-stack: --owner takes a process id\n");
      return 2;
    }
  }
  using namespace vn::demo_stack;
  const DemoStackPaths paths = DemoStackPaths::fromEnvironment(
      QCoreApplication::applicationDirPath(), parser.value(u"seed"_s));
  if (commands.size() != 1) {
    std::fprintf(stderr,
                 "demo-stack: one command: start, stop, status, env, account or reset (see --help)\n");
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
