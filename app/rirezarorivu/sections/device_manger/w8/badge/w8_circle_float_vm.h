#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCborValue>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

// What the box's badge does to windows: its own (by the id the sub-window record gives it) and the
// float window's. Positions and frames are in the physical pixels the window layer's "frame"
// answers; sizes in logical pixels. Tests replace it.
class W8CircleFloatServices {
 public:
  virtual ~W8CircleFloatServices() = default;
  // This engine's window id text; empty or "-1" while unknown.
  virtual QString ownWindowId() = 0;
  // The float window's id number (0 or -1 when there is none) and text.
  virtual QCoro::Task<int> attachWinId() = 0;
  virtual QCoro::Task<QString> attachId() = 0;
  // A window's frame: {"x", "y", ...}; a window's device pixel ratio (1.0 when it gives none).
  virtual QCoro::Task<QCborValue> frame(qint64 windowId) = 0;
  virtual QCoro::Task<double> devicePixelRatio(qint64 windowId) = 0;
  // {"deviceWidth", "deviceHeight"} of the monitor under the mouse, physical pixels.
  virtual QCoro::Task<QCborValue> screenUnderMouse() = 0;
  virtual QCoro::Task<> move(qint64 windowId, double x, double y) = 0;
  virtual QCoro::Task<> safeMove(qint64 windowId, double x, double y) = 0;
  // The frame on the root monitor: the top-left in physical pixels, the size in logical ones.
  virtual QCoro::Task<> setFrame(qint64 windowId, QRectF frame, double devicePixelRatio) = 0;
  virtual QCoro::Task<bool> isVisible(qint64 windowId) = 0;
  virtual QCoro::Task<> showOnRoot(qint64 windowId) = 0;
  virtual QCoro::Task<> hideAtOnce(qint64 windowId) = 0;
  virtual QCoro::Task<> setSkipTaskbar(qint64 windowId, bool on) = 0;
  // The layered window's picture (an image file's bytes) under the window's content.
  virtual QCoro::Task<> setLayeredBackground(qint64 windowId, QByteArray picture) = 0;
  // "badgeW8FloatWndView" (root attachView), not shown at once.
  virtual QCoro::Task<> createFloatWindow() = 0;
  // The usage event of page "W0.8".
  virtual void track(QString action, QString value) = 0;

  static W8CircleFloatServices& instance();
  // nullptr puts the product's back.
  static void install(std::shared_ptr<W8CircleFloatServices> services);
};

// One drag step's facts.
struct WindowMoveParams {
  double x = 0;
  double y = 0;
  double screenWidth = 0;
  double screenHeight = 0;
  QPointF position;
  QPointF startPosition;
  double devicePixelRatio = 1.0;
};

// The box's badge window: its start shift, its drags (kept in a vertical band of the screen, the
// float window brought along) and the click that shows or hides the float window.
namespace w8_circle_float_vm {

inline constexpr double kBadgeSize = 60;
inline constexpr double kStartShiftX = 60;
inline constexpr double kStartShiftY = 108;
inline constexpr double kTopLimit = 250;
inline constexpr double kBottomMargin = 108;
inline constexpr double kFloatOffsetX = 290;
inline constexpr double kFloatOffsetY = 250;
inline constexpr double kFloatWidth = 345;
inline constexpr double kFloatHeight = 240;

QCoro::Task<> setWindowsPosition();
QCoro::Task<> moveWindow(QPointF position, QPointF startPosition, double devicePixelRatio);
QCoro::Task<> _moveWindowWindows(WindowMoveParams params);
QCoro::Task<> _moveAttachWindow(double x, double y, double devicePixelRatio = 1.0);
QCoro::Task<> showFloatAttachDlg(double devicePixelRatio);

}  // namespace w8_circle_float_vm
