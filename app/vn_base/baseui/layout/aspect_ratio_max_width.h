#pragma once

#include <QtCore/QSizeF>
#include <QtWidgets/QWidget>

// A box of a fixed aspect ratio whose width follows the room it is given, up to maxWidth, with
// its child at the left, centred vertically.
class AspectRatioMaxWidth final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Width divided by height.
    double aspectRatio = 1;
    // May be infinite.
    double maxWidth = 0;
    // Taken over.
    QWidget* child = nullptr;
  };

  explicit AspectRatioMaxWidth(Options options, QWidget* parent = nullptr);
  ~AspectRatioMaxWidth() override;

  // The box for `availableWidth` (infinite: maxWidth).
  static QSizeF boxSize(double aspectRatio, double maxWidth, double availableWidth);
  QSizeF boxSize() const;
  QWidget* child() const { return _options.child; }

  // QWidget
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  Options _options;

  Q_DISABLE_COPY_MOVE(AspectRatioMaxWidth)
};
