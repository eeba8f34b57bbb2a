#pragma once

#include <QtCore/QPointer>

#include <functional>
#include <memory>

#include "popover/widget_size.h"

class QWidget;

namespace vn::kit {
class OverlayEntry;
}

// The side of the anchor an overlay-entry popover opens on: `leftBottom` puts its right edge on
// the anchor's right edge, 4 below the anchor; `rightBottom` its left edge on the anchor's left
// edge, right below it.
enum class PopMenuPosition { leftBottom, rightBottom };

// A component shown in an overlay entry below an anchor and pushed back inside the window. The
// owner keeps it for as long as its screen lives and calls removeEntry() when the screen closes.
//
// show() toggles: while an entry is shown it only removes it. A tap inside the entry that no inner
// control takes removes it too (on release, or on press with useOnTapDown); presses outside it are
// the caller's (its tap region).
class PexaPopoverBase {
 public:
  // Builds the shown component as a child of `parent`.
  using ChildBuilder = std::function<QWidget*(QWidget* parent)>;

  PexaPopoverBase();
  virtual ~PexaPopoverBase();

  // Stores every argument, then places and shows, or removes the entry shown.
  void show(ChildBuilder child, QWidget* context, double extHeight, double extWidth, QWidget* anchorKey, double height,
            double width, PopMenuPosition position, bool useOnTapDown = false);
  // With an entry shown and anchor, context and child stored: shows it again where the anchor
  // is now.
  void recalculatePosition();
  void removeEntry();
  bool isShowing() const;
  // What a tap inside the entry that no inner control takes does (default: removeEntry). An owner
  // that keeps state of its own about the entry routes it through its own close.
  void setTapClose(std::function<void()> close) { _tapClose = std::move(close); }

  // `box`'s rectangle in `ancestor`'s coordinates: left and top of its top-left corner, right and
  // bottom of its bottom-right corner.
  static WidgetSize getWidgetPosition(const QWidget* box, const QWidget* ancestor);

  // The entry's widget while shown (tests and owners that look inside).
  QWidget* entryWidget() const;
  PopMenuPosition position() const { return _position; }
  double width() const { return _width; }
  double height() const { return _height; }
  double extHeight() const { return _extHeight; }
  double extWidth() const { return _extWidth; }
  bool useOnTapDown() const { return _useOnTapDown; }

 private:
  // Where the entry's top-left goes now.
  QPoint place() const;
  void insert();

  std::unique_ptr<vn::kit::OverlayEntry> _entry;
  QPointer<QWidget> _anchorKey;
  QPointer<QWidget> _context;
  ChildBuilder _child;
  PopMenuPosition _position = PopMenuPosition::leftBottom;
  double _extHeight = 0;
  double _extWidth = 0;
  double _width = 320;
  double _height = 120;
  bool _useOnTapDown = false;
  std::function<void()> _tapClose;

  Q_DISABLE_COPY_MOVE(PexaPopoverBase)
};

// The concrete overlay-entry popover.
class PexaPop final : public PexaPopoverBase {};
