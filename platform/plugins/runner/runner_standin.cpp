/*
 * Plugs a recorder and a failure switch into the "runner" native tap. Calls and raises reach
 * record(), which logs them and keeps the app's calls for calls(); answer() fails the methods
 * named through failMethod(). opened() and closed() follow the runner's install and uninstall.
 * serveControl() maps requests on the control socket to failMethod(), clearFailures() and raise().
 * They share the one TestParts.
 */
#include "runner_standin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QSet>

#include <memory>
#include <stdexcept>

#include "json_line_log.h"
#include "native_tap.h"
#include "runtime_dir.h"
#include "standin_control.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::runner {
namespace {

// The mutex guards calls, failing and log, since a tap's record may run on any thread; control is
// set and dropped without it.
struct TestParts {
  QMutex mutex;
  QStringList calls;
  QSet<QString> failing;
  vn::service_standin::JsonLineLog log;
  std::unique_ptr<vn::plugins::shell_helper::StandinControl> control;
};

TestParts& parts() {
  static TestParts instance;
  return instance;
}

QString jsonText(const QJsonValue& json) {
  if (json.isObject()) return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
  if (json.isArray()) return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
  if (json.isString()) return u"\""_s + json.toString() + u"\""_s;
  if (json.isNull() || json.isUndefined()) return u"null"_s;
  return QString::fromUtf8(QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

QCborValue serveControl(const QCborMap& request) {
  const QString operation = request.value(u"o"_s).toString();
  const QString method = request.value(u"method"_s).toString();
  // "clear" needs no method, so it is settled before the check below.
  if (operation == u"clear"_s) {
    clearFailures();
    return true;
  }
  if (method.isEmpty()) throw std::runtime_error("a method is needed");
  if (operation == u"fail"_s) {
    failMethod(method);
    return true;
  }
  if (operation != u"raise"_s) throw std::runtime_error("unknown control request " + operation.toStdString());
  const QString channel = request.value(u"channel"_s).toString();
  if (!channel.startsWith(u"com.pexa/"_s)) throw std::runtime_error("not a runner channel");
  // Answered at once; the outcome goes to the call log.
  QCoro::Task<QString> raising = raise(channel, method, request.value(u"v"_s).toVariant());
  Q_UNUSED(raising)
  return true;
}

void opened() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  // Without a runtime folder neither the log file nor the socket is opened.
  if (folder.isEmpty()) return;
  {
    QMutexLocker lock(&parts().mutex);
    parts().log.open(folder + u"/runner-calls.jsonl"_s);
  }
  if (qEnvironmentVariable("VN_RUNNER_TEST_SEAM") == u"1"_s) {
    parts().control =
        std::make_unique<vn::plugins::shell_helper::StandinControl>(folder + u"/runner-ctl.sock"_s, &serveControl);
  }
}

void closed() {
  // Dropped before the lock is taken, because serveControl() takes the same non-recursive mutex
  // through failMethod() and clearFailures().
  parts().control.reset();
  QMutexLocker lock(&parts().mutex);
  parts().failing.clear();
  parts().calls.clear();
}

void record(const QJsonObject& line) {
  QJsonObject withPid = line;
  withPid.insert(u"pid"_s, qint64(QCoreApplication::applicationPid()));
  QMutexLocker lock(&parts().mutex);
  // Raises carry "event" and go only to the log. A call without arguments is kept as, say,
  // "com.pexa/lifecycle consumePendingUrlSchemes null".
  if (!line.contains(u"event"_s)) {
    parts().calls << line.value(u"channel"_s).toString() + u' ' + line.value(u"method"_s).toString() + u' ' +
                         jsonText(line.value(u"arguments"_s));
  }
  parts().log.write(withPid);
}

std::optional<vn::plugins::NativeAnswer> answer(const QString&, const QString& method) {
  QMutexLocker lock(&parts().mutex);
  // The channel is ignored: a method name in the set fails on whichever channel it is called, and
  // goes on failing until the set is cleared.
  if (!parts().failing.contains(method)) return std::nullopt;
  return vn::plugins::NativeAnswer::failure(u"scripted"_s, u"a scripted failure"_s);
}

// Linking these parts attaches them.
const bool kAttached = [] {
  attach();
  return true;
}();

}  // namespace

// The order follows NativeTap's fields: record, answer, installed, uninstalled.
void attach() { vn::plugins::setNativeTap(u"runner"_s, {&record, &answer, &opened, &closed}); }

QStringList calls() {
  QMutexLocker lock(&parts().mutex);
  return parts().calls;
}

void clearCalls() {
  QMutexLocker lock(&parts().mutex);
  parts().calls.clear();
}

void failMethod(const QString& method) {
  QMutexLocker lock(&parts().mutex);
  parts().failing.insert(method);
}

void clearFailures() {
  QMutexLocker lock(&parts().mutex);
  parts().failing.clear();
}

QString callLogPath() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  return folder.isEmpty() ? QString() : folder + u"/runner-calls.jsonl"_s;
}

QString controlSocketPath() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  return folder.isEmpty() ? QString() : folder + u"/runner-ctl.sock"_s;
}

}  // namespace vn::plugins::runner
