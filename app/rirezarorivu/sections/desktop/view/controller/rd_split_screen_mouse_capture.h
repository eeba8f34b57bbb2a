#pragma once

#include <QtCore/QPoint>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// What the split-screen drag needs of the mouse-capture plug-in: a drag followed across every
// window of the computer, so several session windows (engines) see the same press. Each answer is
// true only for a plain true of the native side. The product default is the "mouse_capture"
// plug-in; without its native side every answer is false and no drag crosses windows.
class RdSplitScreenMouseCapture {
 public:
  virtual ~RdSplitScreenMouseCapture() = default;

  // "init" {"idkey", "channelid"}.
  virtual QCoro::Task<> init(QString idKey, int channelId) = 0;
  virtual QCoro::Task<bool> startDrag() = 0;
  virtual QCoro::Task<bool> endDrag() = 0;
  virtual QCoro::Task<bool> isDragging() = 0;
  virtual QCoro::Task<bool> isOverThisWindow() = 0;
  virtual QCoro::Task<bool> isOutAllWindows() = 0;
  // The cursor in this window's client area, physical pixels; none when the plug-in gives none.
  virtual QCoro::Task<std::optional<QPoint>> screenToClient() = 0;

  // A new instance for one view; tests install a maker of their own (nullptr puts the default back).
  static std::shared_ptr<RdSplitScreenMouseCapture> create();
  using Maker = std::function<std::shared_ptr<RdSplitScreenMouseCapture>()>;
  static void installMaker(Maker maker);
};
