#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// One part of a path bar: a segment of the current folder's path, or the " ..." part standing
// for the segments the bar had no room for.
class PathItemModel final {
 public:
  static inline const QString kEllipsisTitle = QStringLiteral(" ...");

  QString title;
  // The segments from the first up to and including this one; for the ellipsis part, those of
  // the deepest segment it hides.
  QStringList paths;
  int depth = 0;
  bool isEllipsis = false;

  // The width the bar's last layout gave the part; 0 until it was measured.
  double width() const { return _width.value_or(0); }
  void setWidth(double width) { _width = width; }
  bool hasWidth() const { return _width.has_value(); }

  QString toString() const;

  friend bool operator==(const PathItemModel&, const PathItemModel&) = default;

 private:
  std::optional<double> _width;
};

Q_DECLARE_METATYPE(PathItemModel)
