// vn-demo-stack visitor: controllers that connect to this PC and leave again, played through the
// stand-in service, so that the controlled side's notices and status bar run on the demo.

#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

#include <cstdio>

#include "stack_commands.h"
#include "stack_state.h"
#include "stack_visitor.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

constexpr int kServiceCtlTimeoutMs = 20'000;

void visitorComplaint(const QString& text) { std::fprintf(stderr, "demo-stack: %s\n", text.toUtf8().constData()); }

}  // namespace

std::optional<QJsonObject> visitorServiceCommand(const QStringList& arguments, const VisitorOptions& options,
                                                 QString* error) {
  const QString action = arguments.value(0);
  if (action == u"connect"_s && arguments.size() == 1) {
    QJsonObject command{{u"cmd"_s, u"visitor-connect"_s}};
    if (!options.peer.isEmpty()) command.insert(u"peer"_s, options.peer);
    if (!options.plugin.isEmpty()) command.insert(u"plugin"_s, options.plugin);
    if (!options.os.isEmpty()) command.insert(u"os"_s, options.os);
    return command;
  }
  if (action == u"leave"_s && arguments.size() == 2) {
    bool ok = false;
    const qint64 index = arguments.at(1).toLongLong(&ok);
    if (!ok || index < 0) {
      *error = u"visitor leave: the index must be a number: "_s + arguments.at(1);
      return std::nullopt;
    }
    return QJsonObject{{u"cmd"_s, u"visitor-leave"_s}, {u"index"_s, index}};
  }
  *error = u"visitor connect [--peer NAME] [--plugin FEATURE] [--os PLATFORM] | visitor leave <index>"_s;
  return std::nullopt;
}

int runVisitor(const DemoStackPaths& paths, const QStringList& arguments, const VisitorOptions& options) {
  QString error;
  const std::optional<QJsonObject> command = visitorServiceCommand(arguments, options, &error);
  if (!command) {
    visitorComplaint(error);
    return 2;
  }
  const auto running = StackState::running(paths);
  if (!running || running->isEmpty()) {
    visitorComplaint(u"not running"_s);
    return kWrongState;
  }
  const QString control = running->value(u"service"_s).toObject().value(u"control"_s).toString();
  if (control.isEmpty()) {
    visitorComplaint(u"the running stack names no service control socket"_s);
    return 1;
  }
  QProcess serviceCtl;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"VN_RUNTIME_DIR"_s, QFileInfo(control).path());
  serviceCtl.setProcessEnvironment(environment);
  serviceCtl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  serviceCtl.start(paths.program(u"vn-service-ctl"_s),
                   {QString::fromUtf8(QJsonDocument(*command).toJson(QJsonDocument::Compact))});
  if (!serviceCtl.waitForFinished(kServiceCtlTimeoutMs) || serviceCtl.exitStatus() != QProcess::NormalExit) {
    visitorComplaint(u"vn-service-ctl did not answer: "_s + serviceCtl.errorString());
    return 1;
  }
  const QByteArray answer = serviceCtl.readAllStandardOutput().trimmed();
  std::printf("%s\n", answer.constData());
  std::fflush(stdout);
  const QJsonObject parsed = QJsonDocument::fromJson(answer).object();
  return serviceCtl.exitCode() == 0 && parsed.value(u"ok"_s).toBool() ? 0 : 1;
}

}  // namespace vn::demo_stack
