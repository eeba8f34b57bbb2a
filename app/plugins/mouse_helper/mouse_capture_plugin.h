#pragma once

#include <QtCore/QPointF>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The app's side of the "mouse_capture" plug-in, one instance per split-screen drag helper: a drag
// followed across every window of the computer. Each flag is true only for a plain true of the
// native side; a failing call (no native side) fails the caller's task.
class MouseCapturePlugin final {
 public:
  static constexpr char16_t kChannel[] = u"mouse_capture";

  // "init" {"idkey", "channelid"}.
  QCoro::Task<bool> init(QString idKey, int channelId);
  QCoro::Task<bool> startDrag();
  QCoro::Task<bool> endDrag();
  QCoro::Task<bool> isDragging();
  QCoro::Task<bool> isOverThisWindow();
  QCoro::Task<bool> isOutAllWindows();
  // The pointer in this window's client area (integer "x" and "y" of the answer); none when the
  // answer holds no such pair.
  QCoro::Task<std::optional<QPointF>> screenToClient();
};
