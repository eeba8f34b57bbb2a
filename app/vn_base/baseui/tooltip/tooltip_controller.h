#pragma once

#include <QtCore/QMargins>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <memory>
#include <optional>

#include "kit/kit_text.h"

class QWidget;

namespace vn::toolkit {
class Timer;
}
namespace vn::kit {
class OverlayEntry;
}

// What TooltipController::show takes besides the message and the box.
struct TooltipShowOptions {
  // None: the roles bg2 and border2.
  std::optional<QColor> backgroundColor;
  std::optional<QColor> borderColor;
  // The whole bubble, built as a child of `parent`, instead of the standard one.
  std::function<QWidget*(QWidget* parent)> child;
  int delayMs = 1000;
  std::optional<double> height;
  bool isCenter = false;
  std::optional<double> maxWidth;
  QMargins padding{6, 4, 6, 4};
  // None: size 12 in text1.
  std::optional<vn::kit::KitTextLook> textStyle;
  std::optional<double> width;
  double widthPaddingOffset = 0;
};

// The engine's one delayed tooltip: a single bubble at a time for any widget, above it or, without
// room, below it, inserted into the window's root overlay once its delay has passed. Each show,
// hide and start of a drag raises the generation, so a delay that has been overtaken does nothing.
class TooltipController final {
 public:
  using ShowOptions = TooltipShowOptions;

  // Where the bubble goes, in the root overlay's coordinates.
  struct Geometry {
    // The text's box and the bubble's.
    double w = 0;
    double h = 0;
    double bw = 0;
    double bh = 0;
    double left = 0;
    double top = 0;
  };

  static TooltipController& instance();

  // The geometry for a message measuring `measured` (one line, at most 0.6 of the window wide),
  // a box at `box` and a window of `window`.
  static Geometry layout(const QSizeF& window, const QRectF& box, const QSizeF& measured, const ShowOptions& options);

  // Schedules the bubble for `box`; `context` gives the window and the theme. Nothing while
  // dragging.
  void show(QWidget* context, const QString& message, QWidget* box, ShowOptions options = {});
  // Forgets what is pending and removes what is shown.
  void hide();
  void setDragging(bool dragging);
  bool isDragging() const { return _dragging; }
  int generation() const { return _generation; }
  bool isPending() const;
  bool isShown() const;
  // The shown bubble's entry widget.
  QWidget* bubble() const;

 private:
  TooltipController();
  ~TooltipController();

  std::unique_ptr<vn::kit::OverlayEntry> _entry;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  bool _dragging = false;
  int _generation = 0;

  Q_DISABLE_COPY_MOVE(TooltipController)
};
