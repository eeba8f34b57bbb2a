// shell-helper-probe: a process of its own that talks to the shell helper channel the way an app
// instance does (the stand-in installed inside it), for the tests that need two instances.
//
//   shell-helper-probe mutex [hold]          appMutex(false); with hold it stays (holding the lock
//                                            when it got it) until its standard input closes, and
//                                            prints what second instances hand over
//   shell-helper-probe fastcode|login ARG... startFastCodeControl / startLogin with the arguments
//   shell-helper-probe show | taskbar N | quickstart REMOTE KEY ACCOUNT
//   shell-helper-probe quit                  quitMsgLoop, which ends the probe
//   shell-helper-probe --mod=helper ...      stands for the service program: writes its arguments
//                                            to the file VN_PROBE_ARGS_FILE names
// Each answer is printed as "<method> <answer>" on a line of its own.

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <unistd.h>

#include <qcoro/qcorotask.h>

#include "engine_method_channel.h"
#include "method_channel.h"
#include "shell_helper.h"
#include "shell_helper_standin.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void say(const QString& line) {
  std::fprintf(stdout, "%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QString jsonText(const QVariant& value) {
  const QJsonDocument document = QJsonDocument::fromVariant(QVariantList{value});
  const QByteArray text = document.toJson(QJsonDocument::Compact);
  return QString::fromUtf8(text.mid(1, text.size() - 2));
}

void listenForHandOvers() {
  for (const QString& channel : {u"com.pexa/fastcode_channel"_s, u"com.pexa/web_login_channel"_s,
                                 u"com.pexa/seamless_taskbar_channel"_s}) {
    vn::toolkit::EngineMethodChannel(channel).setMethodCallHandler(
        [channel](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          say(u"raised "_s + channel + u" "_s + call.method + u" "_s + jsonText(call.arguments));
          result.success(u"finish"_s);
        });
  }
  vn::plugins::shell_helper::setWindowRaiser([] { say(u"raised windows"_s); });
}

QCoro::Task<> run(QStringList args) {
  const QString command = args.value(0);
  if (command == u"mutex"_s) {
    auto asking = ShellHelper::appMutex(false);
    const bool held = co_await std::move(asking);
    say(u"appMutex "_s + (held ? u"true"_s : u"false"_s));
    if (args.value(1) != u"hold"_s) QCoreApplication::quit();
    co_return;
  }
  if (command == u"quit"_s) {
    // The stand-in ends this loop; nothing here quits it.
    auto quitting = ShellHelper::quitMsgLoop();
    co_await std::move(quitting);
    co_return;
  }
  bool answer = false;
  if (command == u"fastcode"_s) {
    auto asking = ShellHelper::startFastCodeControl(args.mid(1));
    answer = co_await std::move(asking);
  } else if (command == u"login"_s) {
    auto asking = ShellHelper::startLogin(args.mid(1));
    answer = co_await std::move(asking);
  } else if (command == u"show"_s) {
    auto asking = ShellHelper::showAlreadyWindows();
    answer = co_await std::move(asking);
  } else if (command == u"taskbar"_s) {
    auto asking = ShellHelper::taskbarSeamlessClick(args.value(1).toInt());
    answer = co_await std::move(asking);
  } else if (command == u"quickstart"_s) {
    auto asking = ShellHelper::addQuickStartSeamless(QString(), args.value(1), args.value(2), QString(),
                                                     args.value(3), true);
    answer = co_await std::move(asking);
  }
  say(command + u" "_s + (answer ? u"true"_s : u"false"_s));
  QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.value(0).startsWith(u"--mod="_s)) {
    QFile file(qEnvironmentVariable("VN_PROBE_ARGS_FILE"));
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QJsonDocument::fromVariant(args).toJson(QJsonDocument::Compact));
    return 0;
  }
  vn::plugins::shell_helper::install();
  listenForHandOvers();
  // A holder ends when whoever started it closes its input (or kills it).
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&input] {
    char byte = 0;
    if (::read(STDIN_FILENO, &byte, 1) <= 0) {
      input.setEnabled(false);
      QCoreApplication::quit();
    }
  });
  // Started from the loop, so that quitting at the end always reaches it.
  QTimer::singleShot(0, &application, [args] { run(args); });
  const int code = application.exec();
  vn::plugins::shell_helper::uninstall();
  return code;
}
