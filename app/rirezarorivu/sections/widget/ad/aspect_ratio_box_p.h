#pragma once

#include <QtWidgets/QWidget>

namespace vn::widget {

// A box of a fixed aspect ratio (width over height) whose width follows the width it is given, up
// to a maximum, its child aligned centre-left in it. (The kit's AspectRatioMaxWidth does the same;
// the ad slot takes that one once it is in this tree.)
class AspectRatioBox final : public QWidget {
  Q_OBJECT

 public:
  AspectRatioBox(double aspectRatio, double maxWidth, QWidget* child, QWidget* parent = nullptr);

  // The child's size for an available width.
  QSizeF boxFor(double availableWidth) const;

  // QWidget
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  double _aspectRatio;
  double _maxWidth;
  QWidget* _child;
};

}  // namespace vn::widget
