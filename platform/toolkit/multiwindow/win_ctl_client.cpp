#include "win_ctl_client.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtNetwork/QLocalSocket>

#include <optional>

#include "cbor_frame.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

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

WinCtlRun failed(const QString& message) { return {1, {}, u"vn-win-ctl: "_s + message + u'\n'}; }

WinCtlRun usage() { return {2, {}, QString::fromUtf8(kUsage)}; }

bool parseId(const QString& text, qint64* id) {
  bool ok = false;
  *id = text.toLongLong(&ok);
  return ok;
}

// The request of a command line, or how the tool ends without sending one.
std::optional<QCborMap> requestOf(const QStringList& args, WinCtlRun* refusal) {
  const QString command = args.value(0);
  QCborMap request{{u"k"_s, u"ctl"_s}, {u"o"_s, command}};
  if (command == u"invoke"_s) {
    qint64 from = 0;
    int next = 1;
    if (args.value(1) == u"--from"_s) {
      if (!parseId(args.value(2), &from)) return *refusal = failed(u"--from needs a window id"_s), std::nullopt;
      next = 3;
    }
    qint64 target = 0;
    if (!parseId(args.value(next), &target) || args.value(next + 1).isEmpty()) return *refusal = usage(), std::nullopt;
    QCborValue payload(QCborValue::Null);
    if (args.size() > next + 2) {
      QJsonParseError parseError;
      const QJsonDocument document = QJsonDocument::fromJson(args.value(next + 2).toUtf8(), &parseError);
      if (parseError.error != QJsonParseError::NoError) {
        return *refusal = failed(u"payload is not JSON: "_s + parseError.errorString()), std::nullopt;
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
    if (!parseId(args.value(1), &id)) return *refusal = failed(u"close-request needs a window id"_s), std::nullopt;
    request.insert(u"w"_s, id);
  } else if (command == u"drag"_s) {
    qint64 id = 0, x = 0, y = 0;
    if (!parseId(args.value(1), &id) || !parseId(args.value(2), &x) || !parseId(args.value(3), &y)) {
      return *refusal = failed(u"drag needs a window id, x and y"_s), std::nullopt;
    }
    request.insert(u"w"_s, id);
    request.insert(u"x"_s, x);
    request.insert(u"y"_s, y);
  } else if (command == u"connectivity"_s) {
    if (args.value(1).isEmpty()) return *refusal = failed(u"connectivity needs a kind"_s), std::nullopt;
    request.insert(u"kind"_s, args.value(1));
  } else if (command == u"fail-op"_s) {
    const QString times = args.value(2, u"always"_s);
    qint64 count = -1;
    if (times == u"off"_s) {
      count = 0;
    } else if (times != u"always"_s && (!parseId(times, &count) || count < 1)) {
      return *refusal = failed(u"fail-op takes always, off or a count of calls"_s), std::nullopt;
    }
    if (args.value(1).isEmpty() || args.size() > 3) return *refusal = failed(u"fail-op needs a window operation"_s), std::nullopt;
    request.insert(u"op"_s, args.value(1));
    request.insert(u"times"_s, count);
  } else if (command != u"list"_s) {
    return *refusal = usage(), std::nullopt;
  }
  return request;
}

}  // namespace

const char* winCtlUsage() { return kUsage; }

WinCtlRun runWinCtl(const QStringList& arguments, const QString& socketPath, int answerTimeoutMs) {
  WinCtlRun refusal;
  const std::optional<QCborMap> request = requestOf(arguments, &refusal);
  if (!request) return refusal;

  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(5000)) return failed(u"cannot reach "_s + socketPath);
  socket.write(encodeCborFrame(*request));
  CborFrameReader reader;
  const QDeadlineTimer deadline(answerTimeoutMs);
  while (true) {
    if (std::optional<QCborValue> reply = reader.next()) {
      const QCborMap map = reply->toMap();
      if (map.contains(u"e"_s)) return failed(map.value(u"e"_s).toString());
      // The handler's error answer, told apart from a failed call by its exit status.
      if (map.contains(u"x"_s)) return {3, u"error answer: "_s + map.value(u"x"_s).toString() + u'\n', {}};
      return {0, cborToJsonText(map.value(u"v"_s)) + u'\n', {}};
    }
    if (reader.failed()) return failed(reader.error());
    if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) {
      return failed(u"no answer from the window hub"_s);
    }
    reader.append(socket.readAll());
  }
}

}  // namespace vn::toolkit
