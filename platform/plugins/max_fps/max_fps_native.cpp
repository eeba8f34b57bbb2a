#include "max_fps_native.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <cmath>

#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::max_fps {

void install() {
  vn::toolkit::MethodChannel(u"max_fps"_s).setMethodCallHandler(
      [](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
        if (call.method != u"getMaxFps"_s) {
          result.notImplemented();
          return;
        }
        int fastest = 0;
        for (const QScreen* screen : QGuiApplication::screens()) {
          fastest = std::max(fastest, int(std::lround(screen->refreshRate())));
        }
        result.success(fastest > 0 ? QVariant(fastest) : QVariant());
      });
}

void uninstall() { vn::toolkit::MethodChannel(u"max_fps"_s).setMethodCallHandler({}); }

}  // namespace vn::plugins::max_fps
