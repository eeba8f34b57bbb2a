// vn-rdp-ctl: makes the RDP stand-in of a running session window raise a client event or script
// the answers of the app's calls.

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
    "usage: vn-rdp-ctl [--socket PATH] COMMAND\n"
    "  raise <event> [json]     the RDP client reports \"onRdpEvent\" {\"event\", \"info\"} to the app\n"
    "  answer <method> <int>    the app's \"connect\", \"showRDPWindow\" or \"disConnect\" answers the int\n"
    "  clear                    back to the answer 0\n"
    "The socket is rdp-ctl.sock in the runtime folder unless --socket is given; a process serves it\n"
    "only with VN_RDP_TEST_SEAM=1. Calls and the outcome of a raise are in rdp-calls.jsonl.\n";

int fail(const QString& message) {
  std::fprintf(stderr, "vn-rdp-ctl: %s\n", message.toLocal8Bit().constData());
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
  if (command == u"raise"_s) {
    if (args.isEmpty() || args.size() > 2) return usage();
    request.insert(u"event"_s, args.value(0));
    if (args.size() == 2) {
      QJsonParseError error;
      // Wrapped in a list, so that a plain value (true, 3, "text") parses too.
      const QJsonDocument document = QJsonDocument::fromJson("[" + args.value(1).toUtf8() + "]", &error);
      if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
        return fail(u"the value is not JSON: "_s + args.value(1));
      }
      request.insert(u"info"_s, QCborValue::fromJsonValue(document.array().first()));
    }
  } else if (command == u"answer"_s) {
    bool ok = false;
    const qint64 value = args.value(1).toLongLong(&ok);
    if (args.size() != 2 || !ok) return usage();
    request.insert(u"method"_s, args.value(0));
    request.insert(u"v"_s, value);
  } else if (command != u"clear"_s || !args.isEmpty()) {
    return usage();
  }
  if (socketPath.isEmpty()) {
    QString error;
    const QString folder = vn::toolkit::ensureRuntimeDir(&error);
    if (folder.isEmpty()) return fail(error);
    socketPath = folder + u"/rdp-ctl.sock"_s;
  }
  QString error;
  const std::optional<QCborValue> reply =
      vn::plugins::shell_helper::StandinControl::request(socketPath, request, &error);
  if (!reply) return fail(error);
  std::fprintf(stdout, "%s\n", vn::toolkit::cborToJsonText(*reply).toUtf8().constData());
  return 0;
}
