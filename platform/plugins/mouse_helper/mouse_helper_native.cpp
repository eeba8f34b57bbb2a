#include "mouse_helper_native.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>

#include "method_channel.h"
#include "native_tap.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::mouse_helper {
namespace {

const QString kSide = u"mouse_helper"_s;

bool& monitoring() {
  static bool running = false;
  return running;
}

QString channelName() { return QString::fromUtf16(kMouseHelperChannel); }

void answer(const NativeAnswer& scripted, const vn::toolkit::MethodResult& result) {
  switch (scripted.kind) {
    case NativeAnswer::Kind::value: result.success(scripted.value); return;
    case NativeAnswer::Kind::none: result.success(); return;
    case NativeAnswer::Kind::failure: result.error(scripted.code, scripted.message); return;
  }
}

}  // namespace

void install() {
  vn::toolkit::MethodChannel(channelName())
      .setMethodCallHandler([](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
        const bool served = call.method == u"isLocalMouse"_s || call.method == u"startMouseEventMonitor"_s ||
                            call.method == u"stopMouseEventMonitor"_s;
        if (!served) {
          result.notImplemented();
          return;
        }
        tapRecord(kSide, QJsonObject{{u"channel"_s, channelName()},
                                     {u"method"_s, call.method},
                                     {u"arguments"_s, QJsonValue::fromVariant(call.arguments)}});
        if (call.method == u"startMouseEventMonitor"_s) monitoring() = true;
        if (call.method == u"stopMouseEventMonitor"_s) monitoring() = false;
        if (const std::optional<NativeAnswer> scripted = tapAnswer(kSide, channelName(), call.method)) {
          answer(*scripted, result);
          return;
        }
        // No controller's input reaches this desktop on this platform, so the input is the local
        // user's; the monitor has nothing to watch and reports itself started or stopped.
        result.success(true);
      });
  tapInstalled(kSide);
}

void uninstall() {
  vn::toolkit::MethodChannel(channelName()).setMethodCallHandler({});
  monitoring() = false;
  tapUninstalled(kSide);
}

bool isMonitoring() { return monitoring(); }

}  // namespace vn::plugins::mouse_helper
