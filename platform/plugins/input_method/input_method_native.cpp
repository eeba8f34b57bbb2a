#include "input_method_standin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonObject>

#include <memory>
#include <mutex>

#include "json_line_log.h"
#include "method_channel.h"
#include "multiwindow/runtime_dir.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::input_method {

namespace {

struct State {
  std::mutex mutex;
  QStringList calls;
  std::unique_ptr<vn::service_standin::JsonLineLog> log;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void install() {
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.log = std::make_unique<vn::service_standin::JsonLineLog>();
    const QString folder = vn::toolkit::ensureRuntimeDir();
    if (!folder.isEmpty()) s.log->open(folder + u"/input-method-calls.jsonl"_s);
  }
  vn::toolkit::MethodChannel(QString::fromUtf16(kInputMethodChannel))
      .setMethodCallHandler([](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
        if (call.method != u"setEnglishInputMethod"_s && call.method != u"restoreInputMethod"_s) {
          result.notImplemented();
          return;
        }
        State& current = state();
        {
          std::lock_guard lock(current.mutex);
          current.calls << call.method;
          if (current.log) {
            current.log->write(QJsonObject{{u"pid"_s, QCoreApplication::applicationPid()}, {u"method"_s, call.method}});
          }
        }
        result.success();
      });
}

void uninstall() {
  vn::toolkit::MethodChannel(QString::fromUtf16(kInputMethodChannel)).setMethodCallHandler({});
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.log.reset();
  s.calls.clear();
}

QStringList calls() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.calls;
}

}  // namespace vn::plugins::input_method
