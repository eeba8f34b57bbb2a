#include "mouse_helper_standin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>

#include <memory>
#include <mutex>

#include "json_line_log.h"
#include "multiwindow/runtime_dir.h"
#include "native_tap.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::mouse_helper {
namespace {

struct TestParts {
  std::mutex mutex;
  QList<QJsonObject> calls;
  QHash<QString, QVariant> answers;
  std::unique_ptr<vn::service_standin::JsonLineLog> log;
};

TestParts& parts() {
  static TestParts instance;
  return instance;
}

QString keyOf(const QString& channel, const QString& method) { return channel + u'\n' + method; }

void opened() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.log = std::make_unique<vn::service_standin::JsonLineLog>();
  const QString folder = vn::toolkit::ensureRuntimeDir();
  if (!folder.isEmpty()) all.log->open(folder + u"/mouse-helper-calls.jsonl"_s);
}

void closed() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.log.reset();
  all.calls.clear();
  all.answers.clear();
}

void record(const QJsonObject& line) {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.calls << line;
  if (all.log) {
    QJsonObject written = line;
    written.insert(u"pid"_s, QCoreApplication::applicationPid());
    all.log->write(written);
  }
}

std::optional<NativeAnswer> answer(const QString& channel, const QString& method) {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  const auto found = all.answers.constFind(keyOf(channel, method));
  if (found == all.answers.constEnd()) return std::nullopt;
  return found->isNull() ? NativeAnswer::nothing() : NativeAnswer::of(*found);
}

const bool kAttached = [] {
  attach();
  return true;
}();

}  // namespace

void attach() { vn::plugins::setNativeTap(u"mouse_helper"_s, {&record, &answer, &opened, &closed}); }

QList<QJsonObject> calls() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  return all.calls;
}

void setAnswer(const QString& channel, const QString& method, const QVariant& value) {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  if (value.isValid()) {
    all.answers.insert(keyOf(channel, method), value);
  } else {
    all.answers.remove(keyOf(channel, method));
  }
}

}  // namespace vn::plugins::mouse_helper
