#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

#include "kit/kit_text_style.h"

namespace vn::kit {
class KitAnimation;
}
class FloatingPictureBox;

// A line of text that, under the pointer, switches to its hover style and fades a picture in
// above itself (a QR code beside a link, say). The picture floats over whatever lies above the
// line, so it lives in the window, not inside this 22-pixel line. Taps on the line are taken and
// do nothing.
class TextWithFloatingImageAndTextOnHover final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString text;
    // A picture file.
    QString image;
    KitTextStyle style;
    KitTextStyle hoverStyle;
    // The picture box's left edge relative to the text's.
    double imageLeft = 0;
  };

  explicit TextWithFloatingImageAndTextOnHover(Options options, QWidget* parent = nullptr);
  ~TextWithFloatingImageAndTextOnHover() override;

  bool isHovered() const { return _hovered; }
  // The picture's opacity now, 0 to 1.
  double pictureOpacity() const;
  // The floating box, in the window's coordinates (empty while it is fully hidden).
  QRect pictureGeometry() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void placePicture();
  QFont fontOf(const KitTextStyle& style) const;

  Options _options;
  bool _hovered = false;
  std::unique_ptr<vn::kit::KitAnimation> _fade;
  QPointer<FloatingPictureBox> _picture;

  Q_DISABLE_COPY_MOVE(TextWithFloatingImageAndTextOnHover)
};
