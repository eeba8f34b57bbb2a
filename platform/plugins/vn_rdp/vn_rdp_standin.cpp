#include "vn_rdp_standin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <memory>
#include <stdexcept>

#include "json_line_log.h"
#include "native_tap.h"
#include "runtime_dir.h"
#include "standin_control.h"
#include "vn_rdp_native.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::vn_rdp {
namespace {

struct TestParts {
  QMutex mutex;
  QHash<QString, int> answers;
  vn::service_standin::JsonLineLog log;
  std::unique_ptr<vn::plugins::shell_helper::StandinControl> control;
};

TestParts& parts() {
  static TestParts instance;
  return instance;
}

QCborValue serveControl(const QCborMap& request) {
  const QString operation = request.value(u"o"_s).toString();
  if (operation == u"clear"_s) {
    clearAnswers();
    return true;
  }
  if (operation == u"answer"_s) {
    const QString method = request.value(u"method"_s).toString();
    if (method.isEmpty() || !request.value(u"v"_s).isInteger()) throw std::runtime_error("a method and an int are needed");
    answerMethod(method, int(request.value(u"v"_s).toInteger()));
    return true;
  }
  if (operation != u"raise"_s) throw std::runtime_error("unknown control request " + operation.toStdString());
  const QString event = request.value(u"event"_s).toString();
  if (event.isEmpty()) throw std::runtime_error("an event is needed");
  // Answered at once; the outcome goes to the call log.
  QCoro::Task<bool> raising = raise(event, request.value(u"info"_s).toVariant());
  Q_UNUSED(raising)
  return true;
}

void opened() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  if (folder.isEmpty()) return;
  {
    QMutexLocker lock(&parts().mutex);
    parts().log.open(folder + u"/rdp-calls.jsonl"_s);
  }
  if (qEnvironmentVariable("VN_RDP_TEST_SEAM") == u"1"_s) {
    parts().control =
        std::make_unique<vn::plugins::shell_helper::StandinControl>(folder + u"/rdp-ctl.sock"_s, &serveControl);
  }
}

void closed() {
  parts().control.reset();
  clearAnswers();
}

void record(const QJsonObject& line) {
  QJsonObject withPid = line;
  withPid.insert(u"pid"_s, qint64(QCoreApplication::applicationPid()));
  QMutexLocker lock(&parts().mutex);
  parts().log.write(withPid);
}

std::optional<vn::plugins::NativeAnswer> answer(const QString&, const QString& method) {
  QMutexLocker lock(&parts().mutex);
  const auto found = parts().answers.constFind(method);
  if (found == parts().answers.constEnd()) return std::nullopt;
  return vn::plugins::NativeAnswer::of(*found);
}

// Linking these parts attaches them.
const bool kAttached = [] {
  attach();
  return true;
}();

}  // namespace

void attach() { vn::plugins::setNativeTap(u"vn_rdp"_s, {&record, &answer, &opened, &closed}); }

void answerMethod(const QString& method, int value) {
  QMutexLocker lock(&parts().mutex);
  parts().answers.insert(method, value);
}

void clearAnswers() {
  QMutexLocker lock(&parts().mutex);
  parts().answers.clear();
}

QString callLogPath() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  return folder.isEmpty() ? QString() : folder + u"/rdp-calls.jsonl"_s;
}

QString controlSocketPath() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  return folder.isEmpty() ? QString() : folder + u"/rdp-ctl.sock"_s;
}

}  // namespace vn::plugins::vn_rdp
