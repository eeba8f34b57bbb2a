#pragma once

#include <QtWidgets/QWidget>

#include <functional>

// A 110 by 16 slider for a whole number from 0 to 100 with a marked default (the floating
// toolbar's dark look). A tap or a drag sets the value under the pointer and reports it, every
// drag update included; a tap on the default mark restores the default. The slider keeps the value
// it sets; the owner may replace it.
//
// Pointer positions are measured against the track's left edge on the screen as it was after the
// first frame; a slider that moves later keeps measuring against that edge.
class PexaDefaultValueSlider final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    int value = 0;
    int defaultValue = 32;
    std::function<void(int)> onChanged;
    double thumbSize = 16;
    double markSize = 4;
    double trackHeight = 16;
    double dotSize = 6;
  };

  static constexpr double kTrackWidth = 110;

  // The thumb's left edge, from the track's left edge, for value `v`.
  static double getCurrentProgress(int v);

  explicit PexaDefaultValueSlider(Options options, QWidget* parent = nullptr);
  ~PexaDefaultValueSlider() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  int value() const { return _options.value; }

  // Sets `v`, repaints and reports it (also when unchanged).
  void refreshValue(int v);
  // Sets the value belonging to the screen position `x`.
  void onProgressUpdate(double x);
  // The default mark, when shown.
  QRectF markRect() const;
  double trackLeft() const { return _trackLeft; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Options _options;
  double _trackLeft = 0;
  bool _measured = false;
  double _downX = 0;
  bool _down = false;
  bool _dragging = false;
  bool _onMark = false;

  Q_DISABLE_COPY_MOVE(PexaDefaultValueSlider)
};
