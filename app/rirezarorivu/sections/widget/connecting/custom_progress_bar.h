#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <memory>

namespace vn::widget {
class LoopAnimation;
}

// The spinning loading picture: "plugin_connect_loading@3x.png" at size by size, one turn a
// second, linearly and without a pause, from creation until it is removed.
class CustomProgressBar final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // 16 and 40 are in use.
    double size = 40;
  };

  static constexpr qint64 kTurnMs = 1000;

  explicit CustomProgressBar(Options options, QWidget* parent = nullptr);
  ~CustomProgressBar() override;

  // The turn's progress, 0 to 1.
  double value() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  QImage _picture;
  std::unique_ptr<vn::widget::LoopAnimation> _animationController;

  Q_DISABLE_COPY_MOVE(CustomProgressBar)
};
