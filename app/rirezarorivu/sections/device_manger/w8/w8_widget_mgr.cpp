#include "w8_widget_mgr.h"

#include "app_window_manager.h"

W8WidgetMgr& W8WidgetMgr::share() {
  static W8WidgetMgr instance;
  return instance;
}

QCoro::Task<QString> W8WidgetMgr::idText(QString* cached, QString keyCode) {
  if (isValidId(*cached)) {
    const QString id = *cached;
    co_return id;
  }
  auto lookUp = AppWindowManager::share().getWindowId(keyCode);
  const QString id = co_await std::move(lookUp);
  *cached = id;
  co_return id;
}

QCoro::Task<int> W8WidgetMgr::idNumber(int* cached, QString* cachedText, QString keyCode) {
  if (*cached != 0 && *cached != -1) {
    const int id = *cached;
    co_return id;
  }
  auto text = idText(cachedText, keyCode);
  const QString id = co_await std::move(text);
  bool parsed = false;
  const int number = id.toInt(&parsed);
  *cached = parsed ? number : 0;
  const int result = *cached;
  co_return result;
}

QCoro::Task<QString> W8WidgetMgr::getW8CircleFloatViewId() {
  return idText(&circleFloatViewId, QString::fromUtf16(kCircleFloatKey));
}
QCoro::Task<QString> W8WidgetMgr::getW8AttachViewId() { return idText(&attachViewId, QString::fromUtf16(kAttachKey)); }
QCoro::Task<QString> W8WidgetMgr::getW8ControlViewId() {
  return idText(&controlViewId, QString::fromUtf16(kControlKey));
}
QCoro::Task<int> W8WidgetMgr::getW8CircleFloatViewWinId() {
  return idNumber(&circleFloatViewWinId, &circleFloatViewId, QString::fromUtf16(kCircleFloatKey));
}
QCoro::Task<int> W8WidgetMgr::getW8AttachViewWinId() {
  return idNumber(&attachViewWinId, &attachViewId, QString::fromUtf16(kAttachKey));
}
QCoro::Task<int> W8WidgetMgr::getW8ControlViewWinId() {
  return idNumber(&controlViewWinId, &controlViewId, QString::fromUtf16(kControlKey));
}
