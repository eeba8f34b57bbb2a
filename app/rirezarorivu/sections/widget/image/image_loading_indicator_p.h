#pragma once

#include <QtWidgets/QWidget>

#include <memory>

namespace vn::toolkit {
class Timer;
}

namespace vn::widget {

// The kit's busy look while a picture loads: a 36 by 36 blue ring segment, 2 wide, turning while
// shown. (The kit's LoadingWidget draws the same; pictures use it once it is in this tree.)
class ImageLoadingIndicator final : public QWidget {
  Q_OBJECT

 public:
  explicit ImageLoadingIndicator(QWidget* parent = nullptr);
  ~ImageLoadingIndicator() override;

  // QWidget
  QSize sizeHint() const override { return {36, 36}; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::unique_ptr<vn::toolkit::Timer> _ticker;

  Q_DISABLE_COPY_MOVE(ImageLoadingIndicator)
};

}  // namespace vn::widget
