#pragma once

#include <QtCore/QSizeF>
#include <QtGui/QColor>

#include <optional>

class QPainter;

// The three-bar network-quality icon (3 good, 2 fair, 1 poor), drawn from the top-left corner of
// the paint area in a square of the area's smaller side (at least 6), bottom-aligned; nothing is
// centred, and a small area is overflowed.
class RdWidgetBandwidthIcon final {
 public:
  explicit RdWidgetBandwidthIcon(int level) : _level(level) {}

  // Clamps the level into 1..3 (and keeps the clamped value).
  void paint(QPainter& canvas, QSizeF size);
  bool shouldRepaint(const RdWidgetBandwidthIcon& old) const { return old._level != _level; }
  int level() const { return _level; }

  // The lit colour of a level of 1..3.
  static QColor levelColor(int level);

 private:
  int _level;
};

// The same icon for a level that may be unknown: none lights no bar; unlit bars take the
// caller's colour (the session tab passes one of the current theme).
class RdWidgetBandwidthIconNullable final {
 public:
  RdWidgetBandwidthIconNullable(std::optional<int> level, QColor inactiveColor)
      : _level(level), _inactiveColor(inactiveColor) {}

  void paint(QPainter& canvas, QSizeF size) const;
  bool shouldRepaint(const RdWidgetBandwidthIconNullable& old) const {
    return old._level != _level || old._inactiveColor.rgba() != _inactiveColor.rgba();
  }

 private:
  std::optional<int> _level;
  QColor _inactiveColor;
};
