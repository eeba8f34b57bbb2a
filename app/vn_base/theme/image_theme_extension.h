#pragma once

#include <QtCore/QString>

class QWidget;

// Image assets that differ between the light and the dark look.
class ImageThemeExtension final {
 public:
  static ImageThemeExtension& share();

  // The extended-screen window's loading animation for the look `widget` shows.
  QString skinLoading(const QWidget* widget) const;

 private:
  ImageThemeExtension() = default;
};
