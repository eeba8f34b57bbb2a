#include "app_helper_sub_window.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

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
  // The transparent background needs an ARGB visual, which the window gets only when the
  // attribute is set before its native window exists.
  if (!window.testAttribute(Qt::WA_WState_Created)) window.setAttribute(Qt::WA_TranslucentBackground);
  window.setWindowFlag(Qt::FramelessWindowHint, true);
  if (argument.contains(u"showWindowAtOnce"_s) &&
      !readFlag(argument.value(u"showWindowAtOnce"_s), true)) {
    return;
  }
  window.show();
  if (callback) QTimer::singleShot(0, &window, std::move(callback));
}

void AppHelperSubWindow::initSubWindowFallback() {
  // Sub-windows use the built-in failover defaults until the main window hands over its own; the
  // failover manager of this engine is not built yet, so there is nothing to load.
}
