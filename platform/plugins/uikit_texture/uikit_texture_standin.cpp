// The view plug-in's native side as the demo stack and the tests that start the program read it:
// every call it receives, one line {"method", "arguments", "pid"} of texture-calls.jsonl in the
// runtime folder (each engine of the program appends to the same file).

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonObject>

#include "json_line_log.h"
#include "runtime_dir.h"
#include "uikit_texture_native.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::uikit_texture {
namespace {

vn::service_standin::JsonLineLog& callLog() {
  // Never destroyed: a call may come while the process ends.
  static auto* log = new vn::service_standin::JsonLineLog();
  return *log;
}

void record(const QString& method, const QVariantMap& arguments) {
  callLog().write(QJsonObject{{u"method"_s, method},
                              {u"arguments"_s, QJsonObject::fromVariantMap(arguments)},
                              {u"pid"_s, QCoreApplication::applicationPid()}});
}

const bool kAttached = [] {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  if (folder.isEmpty()) return false;
  callLog().open(folder + u"/texture-calls.jsonl"_s);
  static Tap tap{&record, {}};
  setTap(&tap);
  return true;
}();

}  // namespace
}  // namespace vn::plugins::uikit_texture
