#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace vn::app {

// How this process of `app` was started: as the main window, or as the engine of one sub-window
// ("multi_window <id> <json>").
struct StartMode {
  bool isSubWindow = false;
  QString windowId;     // sub-window only
  QString startJson;    // sub-window only; "-" means: read it from standard input
  QStringList arguments;  // the arguments after the program name, unchanged
};

// `arguments` excludes the program name.
StartMode parseStartMode(const QStringList& arguments);

}  // namespace vn::app
