#pragma once

#include <QtWidgets/QSlider>

#include "slider/border_slider_thumb_shape.h"
#include "slider/segmented_slider_track_shape.h"
#include "slider/slider_theme_data.h"

// A horizontal QSlider painted by the kit's track and thumb shapes, the value following the
// pointer along the shape's track.
class PexaShapedSlider final : public QSlider {
  Q_OBJECT

 public:
  struct Options {
    SliderThemeData theme;
    SegmentedSliderTrackShape track;
    BorderSliderThumbShape thumb;
  };

  explicit PexaShapedSlider(Options options, QWidget* parent = nullptr);
  ~PexaShapedSlider() override;

  const Options& options() const { return _options; }
  QRectF trackRect() const;
  QPointF thumbCenter() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setValueAt(double x);

  Options _options;

  Q_DISABLE_COPY_MOVE(PexaShapedSlider)
};
