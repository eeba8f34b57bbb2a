/*
 * Records each call told to the "input_method" tap, both in memory and in a log file. kAttached
 * hooks it up during static initialisation; from then on opened() starts a log at install,
 * record() adds to it, and closed() drops log and list. One mutex guards both, so calls() returns
 * a consistent copy.
 */
#include "input_method_standin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonObject>

#include <memory>
#include <mutex>

#include "json_line_log.h"
#include "multiwindow/runtime_dir.h"
#include "native_tap.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::input_method {
namespace {

struct TestParts {
  std::mutex mutex;
  QStringList calls;
  std::unique_ptr<vn::service_standin::JsonLineLog> log;
};

TestParts& parts() {
  static TestParts instance;
  return instance;
}

void opened() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.log = std::make_unique<vn::service_standin::JsonLineLog>();
  const QString folder = vn::toolkit::ensureRuntimeDir();
  // Without a runtime folder the log stays unopened, while the calls are still kept in memory.
  if (!folder.isEmpty()) all.log->open(folder + u"/input-method-calls.jsonl"_s);
}

void closed() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.log.reset();
  all.calls.clear();
}

void record(const QJsonObject& line) {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.calls << line.value(u"method"_s).toString();
  // There is no log before the first install or after an uninstall.
  if (all.log) all.log->write(QJsonObject{{u"pid"_s, QCoreApplication::applicationPid()}, {u"method"_s, line.value(u"method"_s)}});
}

const bool kAttached = [] {
  attach();
  return true;
}();

}  // namespace

void attach() { vn::plugins::setNativeTap(u"input_method"_s, {&record, {}, &opened, &closed}); }

QStringList calls() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  return all.calls;
}

}  // namespace vn::plugins::input_method
