// vn-demo-stack visitor: controllers that connect to this PC and leave again, played through the
// stand-in service, so that the controlled side's notices and status bar run on the demo.

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

#include <cstdio>

#include "stack_commands.h"
#include "stack_state.h"
#include "stack_visitor.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

// Holds for one run of vn-service-ctl; with several commands each run gets the full time.
constexpr int kServiceCtlTimeoutMs = 20'000;

void visitorComplaint(const QString& text) { std::fprintf(stderr, "demo-stack: %s\n", text.toUtf8().constData()); }


// chat, permission and handover; none (and `error` untouched) for another action.
std::optional<QJsonObject> visitorTalkCommand(const QStringList& arguments, const VisitorOptions& options,
                                              QString* error) {
  // value() gives an empty string for a missing argument where at() would assert, so an empty list
  // simply matches no action.
  const QString action = arguments.value(0);
  if (action != u"chat"_s && action != u"permission"_s && action != u"handover"_s) return std::nullopt;
  bool ok = false;
  const qint64 index = arguments.value(1).toLongLong(&ok);
  const QString usage = u"visitor chat <index> <text> | visitor permission <index> km|clipboard|file [--state 5|6|4] | "
                        u"visitor handover <index> --fastcode ID --code CODE [--permission N]"_s;
  // A missing index ends here as well: value(1) is then empty and does not convert.
  if (!ok || index < 0) {
    *error = usage;
    return std::nullopt;
  }
  // The shell has already split the text into arguments, so they are joined again with single
  // spaces: `chat 0 hello there` sends "hello there". Quote the text to keep wider gaps.
  if (action == u"chat"_s && arguments.size() >= 3) {
    return QJsonObject{{u"cmd"_s, u"visitor-chat"_s}, {u"index"_s, index},
                       {u"text"_s, arguments.mid(2).join(u' ')}};
  }
  if (action == u"permission"_s && arguments.size() == 3 &&
      QStringList{u"km"_s, u"clipboard"_s, u"file"_s}.contains(arguments.at(2))) {
    // Without --state, `ok` is still true from the index, so the default of 5 passes the test
    // below. A state that is not a number clears it and ends at the usage text.
    const int state = options.state.isEmpty() ? 5 : options.state.toInt(&ok);
    if (ok && (state == 4 || state == 5 || state == 6)) {
      return QJsonObject{{u"cmd"_s, u"visitor-permission"_s}, {u"index"_s, index}, {u"right"_s, arguments.at(2)},
                         {u"state"_s, state}};
    }
  }
  // The ID and the code are both required; the permission may be left out and is then sent as 0.
  if (action == u"handover"_s && arguments.size() == 2 && !options.fastcode.isEmpty() && !options.code.isEmpty()) {
    const int permission = options.permission.isEmpty() ? 0 : options.permission.toInt(&ok);
    if (ok) {
      return QJsonObject{{u"cmd"_s, u"visitor-handover"_s}, {u"index"_s, index}, {u"fastcode"_s, options.fastcode},
                         {u"code"_s, options.code}, {u"permission"_s, permission}};
    }
  }
  *error = usage;
  // Shared end for a known action in a wrong form, such as a chat without text or a right that is
  // not in the list.
  return std::nullopt;
}

}  // namespace

// Forms without an index come first, then the talk actions, then those whose argument count is
// fixed by the table. `error` is written only on the paths that return nothing.
std::optional<QJsonObject> visitorServiceCommand(const QStringList& arguments, const VisitorOptions& options,
                                                 QString* error) {
  const QString action = arguments.value(0);
  // Options left empty are not put into the command, so the service can tell "not given" from a
  // value and use its own default.
  if (action == u"connect"_s && arguments.size() == 1) {
    QJsonObject command{{u"cmd"_s, u"visitor-connect"_s}};
    if (!options.peer.isEmpty()) command.insert(u"peer"_s, options.peer);
    if (!options.plugin.isEmpty()) command.insert(u"plugin"_s, options.plugin);
    if (!options.os.isEmpty()) command.insert(u"os"_s, options.os);
    if (!options.fastcode.isEmpty()) command.insert(u"fastcode"_s, options.fastcode);
    if (options.changeControl) command.insert(u"change_control"_s, true);
    if (!options.client.isEmpty()) command.insert(u"clientid"_s, options.client);
    if (!options.session.isEmpty()) command.insert(u"session"_s, options.session);
    if (!options.loginType.isEmpty()) command.insert(u"login_type"_s, options.loginType.toLongLong());
    return command;
  }
  if (action == u"request"_s && arguments.size() == 1) {
    QJsonObject command{{u"cmd"_s, u"visitor-request"_s}};
    bool kindOk = true;
    // An option left empty never reaches toLongLong(), so its flag keeps the initial true. With
    // neither option given the command carries kind 0 and login type 2.
    const qint64 kind = options.kind.isEmpty() ? 0 : options.kind.toLongLong(&kindOk);
    bool loginOk = true;
    const qint64 login = options.loginType.isEmpty() ? 2 : options.loginType.toLongLong(&loginOk);
    // The kind is limited to 0 to 3, so "4" and "ssh" are both refused; the login type only has to
    // be a number.
    if (!kindOk || kind < 0 || kind > 3 || !loginOk) {
      *error = u"visitor request: --kind is 0 to 3 and --login-type a number"_s;
      return std::nullopt;
    }
    // Kind and login type are sent even when they are defaults, unlike the options below, which
    // are left out when empty or false.
    command.insert(u"kind"_s, kind);
    command.insert(u"login_type"_s, login);
    if (!options.peer.isEmpty()) command.insert(u"peer"_s, options.peer);
    if (options.support) command.insert(u"support"_s, true);
    if (options.changeControl) command.insert(u"change_control"_s, true);
    if (!options.winUser.isEmpty()) command.insert(u"winuser"_s, options.winUser);
    if (!options.client.isEmpty()) command.insert(u"client"_s, options.client);
    if (!options.session.isEmpty()) command.insert(u"session"_s, options.session);
    if (!options.blockRecord.isEmpty()) command.insert(u"block_record"_s, options.blockRecord);
    if (!options.ip.isEmpty()) command.insert(u"ip"_s, options.ip);
    if (!options.code.isEmpty()) command.insert(u"code"_s, options.code);
    return command;
  }
  // Takes on or off where the other actions have an index, so it has to be handled before the
  // index is parsed.
  if (action == u"chat-echo"_s) {
    if (arguments.size() != 2 || (arguments.at(1) != u"on"_s && arguments.at(1) != u"off"_s)) {
      *error = u"visitor chat-echo on|off"_s;
      return std::nullopt;
    }
    return QJsonObject{{u"cmd"_s, u"visitor-chat-echo"_s}, {u"on"_s, arguments.at(1) == u"on"_s}};
  }
  // An empty result from visitorTalkCommand() means either "not my action" or "wrong form". Its
  // own error string tells them apart: empty lets the search go on, filled ends it with that text.
  QString talkError;
  if (const std::optional<QJsonObject> talk = visitorTalkCommand(arguments, options, &talkError)) return talk;
  if (!talkError.isEmpty()) {
    *error = talkError;
    return std::nullopt;
  }
  // The counts include the action itself: rename has 4, for `rename`, the index, the old and the
  // new name. A new action needs an entry here as well as a branch below, or it is refused as
  // unknown.
  static const QHash<QString, int> shapes{{u"leave"_s, 2},  {u"file"_s, 2},   {u"browse"_s, 3},
                                          {u"delete"_s, 3}, {u"rename"_s, 4}, {u"voice"_s, 3},
                                          {u"risk-query"_s, 2}};
  const auto shape = shapes.constFind(action);
  // Also reached by connect or request with surplus arguments, since neither is in the table.
  if (shape == shapes.constEnd() || arguments.size() != *shape) {
    *error = u"visitor connect [--peer NAME] [--plugin FEATURE] [--os PLATFORM] [--fastcode CODE] [--change-control] | "
             u"visitor leave <index> | visitor file <index> --name PATH --done N --total N [--down] [--type 0|1|2|4] "
             u"[--tranid ID] | visitor browse|delete <index> <path> | visitor rename <index> <old> <new> | "
             u"visitor voice <index> <code> | visitor request [--peer NAME] [--kind 0-3] [--support] "
             u"[--change-control] [--winuser NAME] [--client ID] [--session ID] [--login-type N] "
             u"[--block-record JSON] [--ip ADDRESS] [--code CODE] [--refuse-answers] | visitor risk-query <index>"_s;
    return std::nullopt;
  }
  bool ok = false;
  // The table has made sure of at least two arguments, so at(1) exists.
  const qint64 index = arguments.at(1).toLongLong(&ok);
  if (!ok || index < 0) {
    *error = u"visitor %1: the index must be a number: "_s.arg(action) + arguments.at(1);
    return std::nullopt;
  }
  if (action == u"leave"_s) return QJsonObject{{u"cmd"_s, u"visitor-leave"_s}, {u"index"_s, index}};
  if (action == u"risk-query"_s) return QJsonObject{{u"cmd"_s, u"visitor-risk-query"_s}, {u"index"_s, index}};
  // The actions below differ only in the event's name and value; the index is captured once for
  // all of them.
  const auto event = [index](const QString& name, const QJsonValue& value) {
    return QJsonObject{{u"cmd"_s, u"visitor-event"_s}, {u"event"_s, name}, {u"index"_s, index}, {u"value"_s, value}};
  };
  if (action == u"file"_s) {
    const QString type = options.type.isEmpty() ? u"0"_s : options.type;
    // Only presence is checked for name, done and total. The two sizes are passed on as the text
    // that was typed, while the type becomes a number after the list has admitted it.
    if (options.name.isEmpty() || options.done.isEmpty() || options.total.isEmpty() ||
        !QStringList{u"0"_s, u"1"_s, u"2"_s, u"4"_s}.contains(type)) {
      *error = u"visitor file <index> --name PATH --done N --total N [--down] [--type 0|1|2|4] [--tranid ID]"_s;
      return std::nullopt;
    }
    const QJsonObject status{{u"filename"_s, options.name},       {u"file_completed_size"_s, options.done},
                             {u"file_total_size"_s, options.total}, {u"isdown"_s, options.down},
                             {u"updatetype"_s, type.toInt()},       {u"file_tranid"_s, options.tranId}};
    // The status travels as JSON text inside the command's JSON, not as a nested object, so the
    // receiver has to parse `value` once more. The rename below does the same.
    return event(u"file-status"_s, QString::fromUtf8(QJsonDocument(status).toJson(QJsonDocument::Compact)));
  }
  if (action == u"browse"_s) return event(u"explorer-path"_s, arguments.at(2));
  if (action == u"delete"_s) return event(u"file-delete"_s, arguments.at(2));
  if (action == u"rename"_s) {
    const QJsonObject names{{u"oldname"_s, arguments.at(2)}, {u"newname"_s, arguments.at(3)}};
    return event(u"file-rename"_s, QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact)));
  }
  // Only voice is left by now: every other action in the table has returned above. That is why its
  // third argument can be read as a number without testing the action.
  const qint64 code = arguments.at(2).toLongLong(&ok);
  if (!ok || code < 0 || code > 10) {
    *error = u"visitor voice <index> <code>: the code is a number from 0 to 10"_s;
    return std::nullopt;
  }
  return event(u"voice"_s, code);
}

// Empty unless the refusal was asked for, so the caller can put the list in front of its own
// command without a test.
QList<QJsonObject> visitorAnswerCommands(const VisitorOptions& options) {
  QList<QJsonObject> commands;
  if (!options.refuseAnswers) return commands;
  // One command for each of the two answer functions; `ret` false is what the service is to return
  // from them.
  for (const QString& fn : {u"send_control_response2"_s, u"send_win_user_control_response"_s}) {
    commands << QJsonObject{{u"cmd"_s, u"answer"_s}, {u"fn"_s, fn}, {u"ret"_s, false}};
  }
  return commands;
}

// Returns 2 for a wrong form, kWrongState when no stack runs and 1 when the service cannot be
// reached or refuses. The form is checked first, so a typing mistake is reported even without a
// running stack.
int runVisitor(const DemoStackPaths& paths, const QStringList& arguments, const VisitorOptions& options) {
  QString error;
  const std::optional<QJsonObject> command = visitorServiceCommand(arguments, options, &error);
  if (!command) {
    visitorComplaint(error);
    return 2;
  }
  // The refusals go first, so they are in place before the service plays the controller's request.
  QList<QJsonObject> commands = visitorAnswerCommands(options);
  commands << *command;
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
  int result = 0;
  // Has to stay a reference: the last command is recognised below by its address in the list,
  // which a copy would not share.
  for (const QJsonObject& each : std::as_const(commands)) {
    QProcess serviceCtl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tool is given the folder, not the socket: a control path of /run/demo/service-ctl.sock
    // becomes /run/demo.
    environment.insert(u"VN_RUNTIME_DIR"_s, QFileInfo(control).path());
    serviceCtl.setProcessEnvironment(environment);
    // The tool's complaints go straight to the user, while its standard output is kept apart to be
    // parsed as JSON.
    serviceCtl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    serviceCtl.start(paths.program(u"vn-service-ctl"_s),
                     {QString::fromUtf8(QJsonDocument(each).toJson(QJsonDocument::Compact))});
    // waitForFinished() is also false when the program could not be started, so a missing tool
    // ends here too. The commands still in the list are then not sent.
    if (!serviceCtl.waitForFinished(kServiceCtlTimeoutMs) || serviceCtl.exitStatus() != QProcess::NormalExit) {
      visitorComplaint(u"vn-service-ctl did not answer: "_s + serviceCtl.errorString());
      return 1;
    }
    const QByteArray answer = serviceCtl.readAllStandardOutput().trimmed();
    // Text that is not JSON parses to an empty object, which has no "ok" and therefore counts as a
    // refusal.
    const QJsonObject parsed = QJsonDocument::fromJson(answer).object();
    // A refused command does not end the loop; the rest are still sent, and the 1 stays in
    // `result` even when they succeed.
    if (serviceCtl.exitCode() != 0 || !parsed.value(u"ok"_s).toBool()) result = 1;
    // The last command's answer is the one the caller reads.
    if (&each == &commands.last()) {
      std::printf("%s\n", answer.constData());
      std::fflush(stdout);
    }
  }
  return result;
}

}  // namespace vn::demo_stack
