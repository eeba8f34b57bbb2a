#include "start_mode.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

StartMode parseStartMode(const QStringList& arguments) {
  StartMode mode;
  mode.arguments = arguments;
  if (!arguments.isEmpty() && arguments.first() == u"multi_window"_s) {
    mode.isSubWindow = true;
    mode.windowId = arguments.value(1);
    mode.startJson = arguments.value(2);
  }
  return mode;
}

}  // namespace vn::app
