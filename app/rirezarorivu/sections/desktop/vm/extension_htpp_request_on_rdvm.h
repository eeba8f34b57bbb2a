#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "plugin_enums.h"
#include "plugin_type.h"
#include "vn_mouse_enums.h"

class RemoteDesktopVM;
class UIEventCompleter;
struct VNUIEvent;

// Normalised remote coordinates (0 at the left or top edge, 1 at the right or bottom) onto the
// connector's absolute range.
struct Projection {
  static constexpr int kLow = 0;
  static constexpr int kHigh = 32767;
  // Clamped to 0..1 first, so a point off the screen lands on its edge; rounds half away from zero.
  static int map(double value);
};

struct ProjectionPoint {
  double x = 0;
  double y = 0;
  int dx() const { return Projection::map(x); }
  int dy() const { return Projection::map(y); }
};

// An invalid drag request; its text names the payload as it came.
class DragCommandFormatError : public std::runtime_error {
 public:
  explicit DragCommandFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// One drag gesture: the button, the modifier keys held throughout, and at least two points.
struct DragCommand {
  int button = 0;
  QList<int> holdKeys;
  QList<QPointF> paths;

  static std::optional<DragCommand> tryFromJson(const QCborMap& payload);
  // Throws DragCommandFormatError "Invalid DragCommand JSON: <payload>".
  static DragCommand fromJson(const QCborMap& payload);
};

// Which view of the window an automation event is meant for: its "session_id" must name this
// view's host and feature ("r=<remote id>;p=desktop;t=<feature>;h=<remoteId|fastCode>;").
bool automationEventIsFor(const QCborMap& payload, const QString& remoteId, PluginType pluginType, bool isFastCode);

// The tool server's mouse, keyboard, clipboard and screenshot requests into a remote-desktop
// session. Each event's connector is looked up anew; a missing one makes that event not accepted.
// The pauses wait on the time seam, so two requests interleave at their pauses.
class ExtensionHtppRequestOnRdvm final {
 public:
  ExtensionHtppRequestOnRdvm() = delete;

  static constexpr qint64 kStepPauseMs = 50;
  static constexpr qint64 kPastePauseMs = 100;
  static constexpr qint64 kRequestLimitMs = 60000;
  static constexpr int kMaxScrollSteps = 100;

  // Subscribes the view model to the window's "desktop" events meant for it; the handle for
  // `unsubscribe`. The view model is held weakly.
  static int subscribe(const std::weak_ptr<RemoteDesktopVM>& vm);
  static void unsubscribe(int handle);

  // Completes `completer` with the answer or the error; a kind this session does not serve is
  // left unanswered.
  static QCoro::Task<> handleRequest(std::shared_ptr<RemoteDesktopVM> vm, VNUIEventType type, QCborValue payload,
                                     std::shared_ptr<UIEventCompleter> completer);

  static QCoro::Task<bool> mouseClick(std::shared_ptr<RemoteDesktopVM> vm, VNMouseButton button, int clicks,
                                      double x, double y);
  static QCoro::Task<bool> mouseMove(std::shared_ptr<RemoteDesktopVM> vm, double x, double y);
  static QCoro::Task<bool> mouseScroll(std::shared_ptr<RemoteDesktopVM> vm, VNMouseDirection direction, int count,
                                       double x, double y);
  static QCoro::Task<bool> mouseDrag(std::shared_ptr<RemoteDesktopVM> vm, DragCommand command);
  // 1 pasted, 0 failed, -1 clipboard sending is off (nothing touched).
  static QCoro::Task<int> pasteText(std::shared_ptr<RemoteDesktopVM> vm, QString text);
  static QCoro::Task<bool> typingText(std::shared_ptr<RemoteDesktopVM> vm, qint64 delayMs, QString text);
  static QCoro::Task<bool> typingKeys(std::shared_ptr<RemoteDesktopVM> vm, QString controls, QString key);
  static QCoro::Task<bool> pressKeys(std::shared_ptr<RemoteDesktopVM> vm, QString keys, VNPressType press);

  // The modifier text of a drag: "shift," ... in the held order, trailing comma kept.
  static QString dragModifierText(const QList<int>& holdKeys);
};
