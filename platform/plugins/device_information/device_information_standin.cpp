#include "device_information_standin.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>

#include <mutex>

#include "native_tap.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::device_information {
namespace {

struct TestParts {
  std::mutex mutex;
  QHash<QString, Behaviour> script;
  QStringList calls;
};

TestParts& parts() {
  static TestParts instance;
  return instance;
}

void opened() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.script.clear();
  all.calls.clear();
  const QString text = qEnvironmentVariable("VN_DEVICE_INFORMATION_SCRIPT");
  for (const QString& item : text.split(u',', Qt::SkipEmptyParts)) {
    const QString query = item.section(u'=', 0, 0).trimmed();
    const QString how = item.section(u'=', 1).trimmed();
    if (!queries().contains(query)) continue;
    if (how == u"nothing"_s) all.script.insert(query, Behaviour::nothing);
    if (how == u"failure"_s) all.script.insert(query, Behaviour::failure);
  }
}

void closed() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.script.clear();
  all.calls.clear();
}

void record(const QJsonObject& line) {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.calls << line.value(u"method"_s).toString();
}

std::optional<vn::plugins::NativeAnswer> answer(const QString&, const QString& method) {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  switch (all.script.value(method, Behaviour::answer)) {
    case Behaviour::answer: return std::nullopt;
    case Behaviour::nothing: return vn::plugins::NativeAnswer::nothing();
    case Behaviour::failure: return vn::plugins::NativeAnswer::failure(u"query_failed"_s, method + u" failed"_s);
  }
  return std::nullopt;
}

const bool kAttached = [] {
  attach();
  return true;
}();

}  // namespace

void attach() { vn::plugins::setNativeTap(u"device_information"_s, {&record, &answer, &opened, &closed}); }

bool script(const QString& query, Behaviour behaviour) {
  if (!queries().contains(query)) return false;
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.script.insert(query, behaviour);
  return true;
}

void resetScript() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  all.script.clear();
}

QStringList calls() {
  TestParts& all = parts();
  std::lock_guard lock(all.mutex);
  return all.calls;
}

}  // namespace vn::plugins::device_information
