#include "ubw_reset_frame.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QRectF>

#include <exception>

#include "app_sub_windows_listener_manager.h"
#include "multi_window.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kMethod = u"oneWindowSwitchFullScreen"_s;

double numberIn(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (value.isInteger()) return double(value.toInteger());
  if (value.isDouble()) return value.toDouble();
  if (value.isString()) {
    bool ok = false;
    const double number = value.toString().toDouble(&ok);
    return ok ? number : 0;
  }
  return 0;
}

}  // namespace

void UbwResetFrame::addListener(std::function<void()> callback, const QString& targetId) {
  AppSubWindowsListenerManager::share().addMethodListener(
      kMethod,
      [callback = std::move(callback)](QCborMap) -> QCoro::Task<QCborValue> {
        if (callback) callback();
        co_return QCborValue(QCborValue::Null);
      },
      targetId);
}

void UbwResetFrame::removeListener(const QString& targetId) {
  AppSubWindowsListenerManager::share().removeMethodListener(kMethod, targetId);
}

QCoro::Task<> UbwVmResetFrame::resetFrame(qint64 windowId, double devicePixelRatio) {
  try {
    vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
    if (host == nullptr) throw vn::toolkit::MultiWindowError(u"no window host"_s);
    vn::toolkit::WindowController window(*host, windowId);
    QString frameOperation = u"frame"_s;
    QCborMap noArguments;
    const QCborValue answer = co_await host->windowOperation(windowId, std::move(frameOperation), std::move(noArguments));
    windowDebugPrint(u"resetFrame rectMap:"_s + answer.toDiagnosticNotation());
    if (!answer.isMap()) co_return;
    const QCborMap rect = answer.toMap();
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QRectF frame(numberIn(rect, u"x"_s) / ratio, numberIn(rect, u"y"_s) / ratio,
                       numberIn(rect, u"width"_s) / ratio, numberIn(rect, u"height"_s) / ratio);
    co_await window.setFrame(frame, vn::toolkit::MonitorPlacement::root);
    QString radiusOperation = u"setCornerRadius"_s;
    QCborMap radius{{u"radius"_s, 10}};
    co_await host->windowOperation(windowId, std::move(radiusOperation), std::move(radius));
  } catch (const std::exception& error) {
    windowDebugPrint(u"resetFrame error:"_s + QString::fromUtf8(error.what()));
  }
}
