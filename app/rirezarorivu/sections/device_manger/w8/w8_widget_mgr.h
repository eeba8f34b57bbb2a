#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The window ids of the box's three windows in this engine: an id text is looked up by its key
// code while the cached one is not valid (empty, "-1" or "0"); an id number is parsed from the
// text while the cached one is 0 or -1.
class W8WidgetMgr final {
 public:
  static constexpr const char16_t* kCircleFloatKey = u"badgeW8CircleFloatWndView";
  static constexpr const char16_t* kAttachKey = u"badgeW8FloatWndView";
  static constexpr const char16_t* kControlKey = u"badgeW8ControlView";

  static W8WidgetMgr& share();
  W8WidgetMgr() = default;

  QCoro::Task<QString> getW8CircleFloatViewId();
  QCoro::Task<QString> getW8AttachViewId();
  QCoro::Task<QString> getW8ControlViewId();
  QCoro::Task<int> getW8CircleFloatViewWinId();
  QCoro::Task<int> getW8AttachViewWinId();
  QCoro::Task<int> getW8ControlViewWinId();

  static bool isValidId(const QString& id) { return !id.isEmpty() && id != u"-1" && id != u"0"; }

  QString circleFloatViewId;
  int circleFloatViewWinId = 0;
  QString attachViewId;
  int attachViewWinId = 0;
  QString controlViewId;
  int controlViewWinId = 0;

 private:
  static QCoro::Task<QString> idText(QString* cached, QString keyCode);
  static QCoro::Task<int> idNumber(int* cached, QString* cachedText, QString keyCode);
};
