/*
 * Accepts four method names with an empty success and turns away the rest, without keeping state
 * of its own. install() sets the handler before it tells the tap, and uninstall() removes it
 * before doing the same.
 */
#include "input_method_native.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include "method_channel.h"
#include "native_tap.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::input_method {

void install() {
  vn::toolkit::MethodChannel(QString::fromUtf16(kInputMethodChannel))
      .setMethodCallHandler([](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
        // Unknown methods leave here, ahead of the tap, so just the four accepted names are
        // recorded.
        if (call.method != u"setEnglishInputMethod"_s && call.method != u"restoreInputMethod"_s &&
            call.method != u"setEnglishInputMethodForWeb"_s && call.method != u"restoreInputMethodForWeb"_s) {
          result.notImplemented();
          return;
        }
        vn::plugins::tapRecord(u"input_method"_s, QJsonObject{{u"method"_s, call.method}});
        result.success();
      });
  vn::plugins::tapInstalled(u"input_method"_s);
}

void uninstall() {
  vn::toolkit::MethodChannel(QString::fromUtf16(kInputMethodChannel)).setMethodCallHandler({});
  vn::plugins::tapUninstalled(u"input_method"_s);
}

}  // namespace vn::plugins::input_method
