#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class StretchLayoutDividerLine;

// A screen that shows a side panel left of its content, with a divider the user drags to change
// the panel's width between 152 and 400 logical pixels. The screen inherits this mix-in, passes
// the stored width in on every build and stores the width reported when a drag ends.
//
// buildMouseRegion makes the row (panel, divider, content) once and hands it back on later calls,
// applying the new stored and fixed widths: a stored width counts (cut down to 400, with no lower
// bound) only while no drag is under way, so a rebuild during a drag never moves the panel. A
// fixed width, when given, is shown instead of the panel width; 0 hides panel and divider.
class StretchLayout {
 public:
  static constexpr qreal kMinWidth = 152;
  static constexpr qreal kMaxWidth = 400;
  static constexpr qreal kResetWidth = 240;

  StretchLayout() = default;
  virtual ~StretchLayout();

  QWidget* buildMouseRegion(QWidget* content, std::optional<qreal> storedWidth, QWidget* panel,
                            std::optional<qreal> fixedWidth, std::function<void(qreal)> onWidthChanged);
  // Panel width 240, no drag; the row is not laid out again until the next build.
  void resetStretchLayout();

  std::optional<qreal> panelWidth() const { return _panelWidth; }
  bool dragging() const { return _dragging; }
  // The shown width of the panel.
  qreal shownWidth() const;
  QWidget* stretchRegion() const { return _region; }
  StretchLayoutDividerLine* stretchDivider() const;

 private:
  void layOut();
  void dragUpdate(qreal deltaX);
  void dragEnd();
  void dragCancel();

  std::optional<qreal> _panelWidth;
  bool _dragging = false;
  std::optional<qreal> _fixedWidth;
  std::function<void(qreal)> _onWidthChanged;
  QPointer<QWidget> _region;
  QPointer<QWidget> _panelBox;
  QPointer<QWidget> _divider;
  QPointer<QWidget> _panel;
  QPointer<QWidget> _content;

  Q_DISABLE_COPY_MOVE(StretchLayout)
};
