// vn-win-ctl: drives the window hub's test seam from the command line.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QLocalSocket>

#include <cstdio>

#include "cbor_frame.h"
#include "hub_test_seam.h"
#include "runtime_dir.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char* kUsage =
    "usage: vn-win-ctl [--socket PATH] COMMAND\n"
    "  invoke [--from N] <target> <method> [json]   call a method on a window, print the answer\n"
    "                                               (an error answer: \"error answer: <message>\",\n"
    "                                               exit status 3)\n"
    "  list                                         print the ids of the open sub-windows\n"
    "  close-request <id>                           close window <id> as its user would\n"
    "  drag <id> <x> <y>                            move window <id> to x, y as its user's drag\n"
    "                                               would, then tell it \"onDragEnd\"\n"
    "  connectivity <kind>                          report a connectivity kind\n"
    "  fail-op <operation> [always|off|N]           the window operation fails from now on (always,\n"
    "                                               the default), for its next N calls, or no more\n"
    "                                               (off); the failed calls stay in the call log\n"
    "The socket is window-control.sock in the runtime folder unless --socket is given; the app\n"
    "opens it only when VN_WINDOW_TEST_SEAM=1.\n";

int fail(const QString& message) {
  std::fprintf(stderr, "vn-win-ctl: %s\n", message.toLocal8Bit().constData());
  return 1;
}

bool parseId(const QString& text, qint64* id) {
  bool ok = false;
  *id = text.toLongLong(&ok);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty() || args.contains(u"--help"_s) || args.contains(u"-h"_s)) {
    std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
    return args.isEmpty() ? 2 : 0;
  }
  QString socketPath;
  if (args.value(0) == u"--socket"_s) {
    socketPath = args.value(1);
    args = args.mid(2);
  }
  if (socketPath.isEmpty()) {
    QString error;
    const QString dir = vn::toolkit::ensureRuntimeDir(&error);
    if (dir.isEmpty()) return fail(error);
    socketPath = dir + u'/' + vn::toolkit::HubTestSeam::controlSocketName();
  }

  const QString command = args.value(0);
  QCborMap request{{u"k"_s, u"ctl"_s}, {u"o"_s, command}};
  if (command == u"invoke"_s) {
    qint64 from = 0;
    int next = 1;
    if (args.value(1) == u"--from"_s) {
      if (!parseId(args.value(2), &from)) return fail(u"--from needs a window id"_s);
      next = 3;
    }
    qint64 target = 0;
    if (!parseId(args.value(next), &target) || args.value(next + 1).isEmpty()) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    QCborValue payload(QCborValue::Null);
    if (args.size() > next + 2) {
      QJsonParseError parseError;
      const QJsonDocument document = QJsonDocument::fromJson(args.value(next + 2).toUtf8(), &parseError);
      if (parseError.error != QJsonParseError::NoError) {
        return fail(u"payload is not JSON: "_s + parseError.errorString());
      }
      payload = document.isObject() ? QCborValue::fromJsonValue(document.object())
                                    : QCborValue::fromJsonValue(document.array());
    }
    request.insert(u"from"_s, from);
    request.insert(u"t"_s, target);
    request.insert(u"m"_s, args.value(next + 1));
    request.insert(u"p"_s, payload);
  } else if (command == u"close-request"_s) {
    qint64 id = 0;
    if (!parseId(args.value(1), &id)) return fail(u"close-request needs a window id"_s);
    request.insert(u"w"_s, id);
  } else if (command == u"drag"_s) {
    qint64 id = 0, x = 0, y = 0;
    if (!parseId(args.value(1), &id) || !parseId(args.value(2), &x) || !parseId(args.value(3), &y)) {
      return fail(u"drag needs a window id, x and y"_s);
    }
    request.insert(u"w"_s, id);
    request.insert(u"x"_s, x);
    request.insert(u"y"_s, y);
  } else if (command == u"connectivity"_s) {
    if (args.value(1).isEmpty()) return fail(u"connectivity needs a kind"_s);
    request.insert(u"kind"_s, args.value(1));
  } else if (command == u"fail-op"_s) {
    const QString times = args.value(2, u"always"_s);
    qint64 count = -1;
    if (times == u"off"_s) {
      count = 0;
    } else if (times != u"always"_s && (!parseId(times, &count) || count < 1)) {
      return fail(u"fail-op takes always, off or a count of calls"_s);
    }
    if (args.value(1).isEmpty() || args.size() > 3) return fail(u"fail-op needs a window operation"_s);
    request.insert(u"op"_s, args.value(1));
    request.insert(u"times"_s, count);
  } else if (command != u"list"_s) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(5000)) return fail(u"cannot reach "_s + socketPath);
  socket.write(vn::toolkit::encodeCborFrame(request));
  vn::toolkit::CborFrameReader reader;
  while (true) {
    if (std::optional<QCborValue> reply = reader.next()) {
      const QCborMap map = reply->toMap();
      if (map.contains(u"e"_s)) return fail(map.value(u"e"_s).toString());
      if (map.contains(u"x"_s)) {
        // The handler's error answer, told apart from a failed call by its exit status.
        std::fprintf(stdout, "error answer: %s\n", map.value(u"x"_s).toString().toUtf8().constData());
        return 3;
      }
      const QString text = vn::toolkit::cborToJsonText(map.value(u"v"_s));
      std::fprintf(stdout, "%s\n", text.toUtf8().constData());
      return 0;
    }
    if (reader.failed()) return fail(reader.error());
    if (!socket.waitForReadyRead(30000)) return fail(u"no answer from the window hub"_s);
    reader.append(socket.readAll());
  }
}
