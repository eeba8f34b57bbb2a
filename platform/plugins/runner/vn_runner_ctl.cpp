// vn-runner-ctl: makes the runner stand-in of a running main window raise a channel call.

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
    "usage: vn-runner-ctl [--socket PATH] COMMAND\n"
    "  raise <channel> <method> [json]   the runner calls the app (\"com.pexa/...\" channels)\n"
    "  fail <method>                     the app's calls of the method answer an error\n"
    "  clear                             back to the normal answers\n"
    "The socket is runner-ctl.sock in the runtime folder unless --socket is given; a process\n"
    "serves it only with VN_RUNNER_TEST_SEAM=1. The outcome of a raise is in runner-calls.jsonl.\n";

// Status 1 stands for a value that is not JSON, a missing runtime folder or a request without a
// reply; usage() returns 2.
int fail(const QString& message) {
  std::fprintf(stderr, "vn-runner-ctl: %s\n", message.toLocal8Bit().constData());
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
  // Looked for anywhere in the line, so "fail --help" prints the text and sends nothing.
  if (args.contains(u"--help"_s) || args.contains(u"-h"_s)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  QString socketPath;
  // Recognized only in first place. An empty path falls back to the runtime folder below;
  // "--socket" alone leaves no command and ends in usage().
  if (args.value(0) == u"--socket"_s) {
    socketPath = args.value(1);
    args = args.mid(2);
  }
  const QString command = args.value(0);
  args = args.mid(1);
  // The keys match what serveControl() in runner_standin.cpp reads: "o" is the operation,
  // "channel" and "method" name the call, and "v" is its argument.
  QCborMap request{{u"k"_s, u"ctl"_s}, {u"o"_s, command}};
  if (command == u"raise"_s) {
    if (args.size() < 2 || args.size() > 3) return usage();
    request.insert(u"channel"_s, args.value(0));
    request.insert(u"method"_s, args.value(1));
    if (args.size() == 3) {
      QJsonParseError error;
      // Wrapped in a list, so that a plain value (true, 3, "text") parses too.
      const QJsonDocument document = QJsonDocument::fromJson("[" + args.value(2).toUtf8() + "]", &error);
      // The size check catches what the wrapping lets through: "1,2" parses as a list of two, and
      // an empty argument as a list of none.
      if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
        return fail(u"the value is not JSON: "_s + args.value(2));
      }
      request.insert(u"v"_s, QCborValue::fromJsonValue(document.array().first()));
    }
  } else if (command == u"fail"_s) {
    if (args.size() != 1) return usage();
    request.insert(u"method"_s, args.value(0));
  } else if (command != u"clear"_s || !args.isEmpty()) {
    return usage();
  }
  // The folder is looked up once the command line has passed, so a usage error never touches it.
  if (socketPath.isEmpty()) {
    QString error;
    const QString folder = vn::toolkit::ensureRuntimeDir(&error);
    if (folder.isEmpty()) return fail(error);
    socketPath = folder + u"/runner-ctl.sock"_s;
  }
  QString error;
  const std::optional<QCborValue> reply =
      vn::plugins::shell_helper::StandinControl::request(socketPath, request, &error);
  // For a raise the reply does not wait for the app's answer, so status 0 does not tell how the
  // call ended.
  if (!reply) return fail(error);
  std::fprintf(stdout, "%s\n", vn::toolkit::cborToJsonText(*reply).toUtf8().constData());
  return 0;
}
