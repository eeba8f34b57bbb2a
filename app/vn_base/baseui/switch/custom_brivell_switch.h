#pragma once

#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vn::kit {
class KitAnimation;
}

// The animated switch under PexaSwitch: a track and a white thumb that slides over 200 ms
// (ease-in-out) when the owner gives it a new value. A tap asks for the focus and reports the
// opposite value; the switch never changes its value itself.
//
// It asks for 40 by 24 (plus `insets`) whatever its track size: an owner that wants a smaller
// switch gives it a smaller box, else the small track sits in the top-left of the 40 by 24 area.
// The track and thumb sizes are those given at creation.
class CustomBrivellSwitch final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool value = false;
    std::function<void(bool)> onChanged;
    bool canToggle = true;
    QColor activeColor;
    QColor disabledActiveColor;
    QColor trackColor;
    QColor disabledTrackColor;
    double trackWidth = 40;
    double trackHeight = 24;
    std::optional<QMargins> insets;
    double thumbSize = 16;
    double thumbGap = 4;
  };

  explicit CustomBrivellSwitch(Options options, QWidget* parent = nullptr);
  ~CustomBrivellSwitch() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);

  // The thumb's left edge and the painted track colour now.
  double thumbLeft() const;
  QColor trackPaintColor() const;
  // The painted position, 0 (off) to 1 (on), after the curve.
  double position() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  // Fixed at creation.
  double _trackWidth;
  double _trackHeight;
  double _thumbSize;
  double _thumbGap;
  std::unique_ptr<vn::kit::KitAnimation> _position;

  Q_DISABLE_COPY_MOVE(CustomBrivellSwitch)
};
