#pragma once

#include <QtCore/QSize>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include "layout/device_screen_type.h"

class QWidget;

// What a responsive builder is told about where it lays out.
struct SizingInformation {
  // Landscape only when the window is wider than high and its shorter side exceeds 600, so a
  // small window held sideways counts as portrait.
  Qt::Orientation orientation = Qt::Vertical;
  DeviceScreenType deviceScreenType = DeviceScreenType::mobile;
  QSize screenSize;
  // The largest size the component may take.
  QSizeF localWidgetSize;

  bool isLandscape() const { return orientation == Qt::Horizontal; }
  // "SizingInformation{orientation: Orientation.landscape, deviceScreenType: ..., ...}".
  QString toString() const;

  static SizingInformation of(const QSize& windowSize, const QSizeF& localWidgetSize);

  bool operator==(const SizingInformation&) const = default;
};

// Whether the window reads as landscape (and so as a desktop view).
bool isLandscapeWindow(const QSize& windowSize);
