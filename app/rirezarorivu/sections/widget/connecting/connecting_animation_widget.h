#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <array>
#include <memory>
#include <optional>

namespace vn::widget {
class LoopAnimation;
}

// The picture shown while a smart device connects: the device picture turning once every 2
// seconds, with five small device badges bobbing 4 px up and down around it, each a quarter or an
// eighth of a cycle apart. Stopped, everything rests at the start of the cycle. Nothing here takes
// input.
class ConnectingAnimationWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool animating = false;
  };

  static constexpr qint64 kPeriodMs = 2000;

  explicit ConnectingAnimationWidget(Options options, QWidget* parent = nullptr);
  ~ConnectingAnimationWidget() override;

  void setOptions(Options options);
  bool isAnimating() const;
  // Where the cycle stands, 0 to 1.
  double t() const;

  // One badge: its picture, circle diameter, inner padding and resting place in the picture's
  // box (a side of none takes the opposite one), with the phase of its bob.
  struct Badge {
    const char* asset;
    double diameter;
    double padding;
    std::optional<double> left, top, right, bottom;
    double phase;
  };
  static const std::array<Badge, 5>& badges();
  // A badge's circle at cycle point `t`, in the widget's coordinates.
  QRectF badgeRect(int index, double t) const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  QImage _device;
  std::unique_ptr<vn::widget::LoopAnimation> _controller;

  Q_DISABLE_COPY_MOVE(ConnectingAnimationWidget)
};
