#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <functional>
#include <optional>

#include "app_window_base_model.h"
#include "multi_window.h"
#include "window_payload.h"

struct SubWindowCreateOptions {
  bool isFullScreen = false;
  bool isShowAtOnce = true;
  bool isShowInCenter = false;
  std::optional<QSizeF> minSize;
  vn::toolkit::MonitorPlacement monitorShowType = vn::toolkit::MonitorPlacement::current;
  bool repeatWindowImpByInner = true;
  std::optional<bool> subWindowIsMore;
  std::function<void(const QString& windowId, const QString& taskId)> successTaskFun;
  std::optional<QString> taskId;
  QString themeMode;
  std::optional<QString> title;
};

// Creates, shows and closes sub-windows: one window per key code. Works in every engine; the
// registry is changed directly in the main window and by its messages from a sub-window.
class AppWindowCreateManager final {
 public:
  using Condition = std::function<bool(const QString& keyCode, const AppWindowBaseModel& entry)>;

  static AppWindowCreateManager& share();

  QCoro::Task<> createOrShowSubWindow(QRectF frame, QString keyCode, QString startData,
                                      QString rootType, std::function<void(QString)> created,
                                      SubWindowCreateOptions options = {});
  // {"isCreated", "subWindowId"} (plus "keyCode" for a search by condition).
  QCborMap findSubWindowByCondition(const Condition& condition = {},
                                    const std::optional<QString>& keyCode = std::nullopt);
  QCborMap mainDataHasSubWindow(const QString& rootType);

  QCoro::Task<> closeWindow(std::optional<QString> windowId = std::nullopt,
                            std::optional<QString> targetId = std::nullopt);
  QCoro::Task<> closeWindowRemoveData(QString windowId);

  QCoro::Task<> subWindowShow(QString windowId = {}, std::optional<QRectF> frame = std::nullopt,
                              std::optional<QSizeF> miniSize = std::nullopt,
                              vn::toolkit::MonitorPlacement monitorShowType =
                                  vn::toolkit::MonitorPlacement::current);
  QCoro::Task<> subWindowHide();
  QCoro::Task<> subWindowSetTitle(QString title, QString windowId);
  QCoro::Task<> subWindowSetMinSize(std::optional<QSizeF> size, QString windowId);
  QCoro::Task<> subWindowOutDock(QString windowId = {});

  // The ad window beside the main window; its id, or nothing on failure. The window starts with
  // the model's whole JSON (an ad window's model carries its ad).
  QCoro::Task<std::optional<QString>> createHomeRightAdWindow(const AppWindowBaseModel& adWindowModel,
                                                              QString keyCode, double spacing);
  QCoro::Task<> createOrShowProjectionBorderWindow(QString keyCode, QString startData,
                                                   QString rootType);

  // The engine's current theme mode's name ("light", "dark", "system"; PexaThemeConfig), which
  // every new sub-window starts with.
  static QString currentThemeMode();

 private:
  AppWindowCreateManager() = default;
  QCoro::Task<> registerEntry(QCborMap entry);
  QCoro::Task<> forgetKeyCode(QString keyCode);
};

// The id of this engine's window as operations on "this" window use it: "-1" when unknown.
QString ownWindowIdText();
// A window id text as an integer; -1 when it does not parse.
qint64 parseWindowId(const QString& text);
