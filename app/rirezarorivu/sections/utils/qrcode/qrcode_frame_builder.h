#pragma once

#include <QtGui/QColor>

#include <optional>

class QWidget;

// The two layers of the QR card: the dark backdrop under a masked card and the white framed card
// holding the QR picture.
class QrcodeFrameBuilder final {
 public:
  QrcodeFrameBuilder() = delete;

  // `borderColor` none: the theme's border colour, read when painted. Drawn at `opacity`.
  static QWidget* buildQrFrame(double radius, QWidget* context, std::optional<QColor> borderColor,
                               double borderWidth, double height, QWidget* child, double opacity,
                               double padding, double width);
  static QWidget* buildOverlayBackdrop(double radius, double height, double width);
};
