// vn-shellhelper-ctl: scripts the shell helper stand-in of a running process.

#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <cstdio>

#include "cbor_frame.h"
#include "runtime_dir.h"
#include "standin_control.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char* kUsage =
    "usage: vn-shellhelper-ctl [--socket PATH] COMMAND\n"
    "  answer [--channel NAME] <method> <json>    the method answers this value from now on\n"
    "  none [--channel NAME] <method>             the method answers nothing\n"
    "  fail [--channel NAME] <method> <code> [message]\n"
    "                                             the method answers with an error\n"
    "  clear [--channel NAME] [method]            back to what the method does (all without one)\n"
    "  wallpaper                                  one event on shell_helper/wallpaper_changes\n"
    "  wechat <code>                              the messenger app's sign-in result towards the app\n"
    "                                             (\"wechatLoginResult\" {\"code\"} on vnMethodChannel)\n"
    "The channel is shell_helper unless --channel names vnMethodChannel. The socket is\n"
    "shell-helper-ctl.sock in the runtime folder unless --socket is given; a process serves it\n"
    "only with VN_SHELL_HELPER_TEST_SEAM=1.\n";

int fail(const QString& message) {
  std::fprintf(stderr, "vn-shellhelper-ctl: %s\n", message.toLocal8Bit().constData());
  return 1;
}

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) return usage();
  if (args.contains(u"--help"_s) || args.contains(u"-h"_s)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  QString socketPath;
  if (args.value(0) == u"--socket"_s) {
    socketPath = args.value(1);
    args = args.mid(2);
  }
  const QString command = args.value(0);
  args = args.mid(1);
  QCborMap request{{u"k"_s, u"ctl"_s}, {u"o"_s, command}};
  if (args.value(0) == u"--channel"_s) {
    if (args.value(1).isEmpty()) return usage();
    request.insert(u"channel"_s, args.value(1));
    args = args.mid(2);
  }
  if (command == u"answer"_s) {
    if (args.size() != 2) return usage();
    QJsonParseError error;
    // Wrapped in a list, so that a plain value (true, 3, "text") parses too.
    const QJsonDocument document =
        QJsonDocument::fromJson(u"["_s.toUtf8() + args.value(1).toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
      return fail(u"the value is not JSON: "_s + args.value(1));
    }
    request.insert(u"method"_s, args.value(0));
    request.insert(u"v"_s, QCborValue::fromJsonValue(document.array().first()));
  } else if (command == u"none"_s) {
    if (args.size() != 1) return usage();
    request.insert(u"method"_s, args.value(0));
  } else if (command == u"fail"_s) {
    if (args.size() < 2 || args.size() > 3) return usage();
    request.insert(u"method"_s, args.value(0));
    request.insert(u"code"_s, args.value(1));
    request.insert(u"message"_s, args.value(2));
  } else if (command == u"clear"_s) {
    if (args.size() > 1) return usage();
    if (!args.isEmpty()) request.insert(u"method"_s, args.value(0));
  } else if (command == u"wechat"_s) {
    if (args.size() != 1 || args.value(0).isEmpty()) return usage();
    request.insert(u"code"_s, args.value(0));
  } else if (command != u"wallpaper"_s || !args.isEmpty()) {
    return usage();
  }

  if (socketPath.isEmpty()) {
    QString error;
    const QString folder = vn::toolkit::ensureRuntimeDir(&error);
    if (folder.isEmpty()) return fail(error);
    socketPath = folder + u'/' + vn::plugins::shell_helper::StandinControl::socketName();
  }
  QString error;
  const std::optional<QCborValue> reply =
      vn::plugins::shell_helper::StandinControl::request(socketPath, request, &error);
  if (!reply) return fail(error);
  std::fprintf(stdout, "%s\n", vn::toolkit::cborToJsonText(*reply).toUtf8().constData());
  return 0;
}
