#include "app_helper_sub_window.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include "window_management.h"
#include "fallback_mgr.h"

using namespace Qt::Literals::StringLiterals;

bool AppHelperSubWindow::readFlag(const QCborValue& value, bool defaultValue) {
  if (value.isBool()) return value.toBool();
  if (value.isInteger()) return value.toInteger() != 0;
  if (value.isDouble()) return value.toDouble() != 0;
  if (value.isString()) {
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    if (ok) return number != 0;
    const QString lower = value.toString().toLower();
    return lower == u"true"_s || lower == u"yes"_s;
  }
  return defaultValue;
}

void AppHelperSubWindow::initSubWindowManager(QWidget& window, const QCborMap& argument,
                                              std::function<void()> callback) {
  vn::toolkit::WindowManagement& management = vn::toolkit::WindowManagement::instance();
  management.ensureInitialized(&window);
  // The transparent background needs an ARGB visual, which the window gets only before its
  // native window exists.
  management.setTransparent();
  management.setAsFrameless();
  if (argument.contains(u"showWindowAtOnce"_s) &&
      !readFlag(argument.value(u"showWindowAtOnce"_s), true)) {
    return;
  }
  // Shown once polished and laid out, so the first frame is the finished page.
  QPointer<QWidget> target = &window;
  management.waitUntilReadyToShow([target, callback = std::move(callback)]() mutable {
    if (!target) return;
    target->show();
    if (callback) QTimer::singleShot(0, target, std::move(callback));
  });
}

void AppHelperSubWindow::initSubWindowFallback() {
  // Sub-windows use the built-in failover defaults until the main window hands over its own.
  FallbackMgr::share().initMemoryDefaults();
}
