#pragma once

#include <QtGui/QColor>
#include <QtGui/QLinearGradient>
#include <QtWidgets/QWidget>

#include <chrono>

class ConnectingProgressPercentWidget;
class QPainter;

// The ring's painting: a soft glow, the track and, from the top clockwise, the progress arc in a
// blue sweep.
class _HardwareBindCircularProgressPainter final {
 public:
  double progress = 0;  // 0 to 1
  double trackWidth = 10;
  double progressWidth = 5;
  QColor trackColor;
  QColor gradientStartColor = QColor(0xFF3773F5);
  QColor gradientEndColor = QColor(0xFF7EA9FF);
  QColor glowColor;

  void paint(QPainter& canvas, QSizeF size) const;
  bool shouldRepaint(const _HardwareBindCircularProgressPainter& old) const;
};

// A 166-pixel ring with the percentage in the middle.
class HardwareBindCircularProgressRing final : public QWidget {
  Q_OBJECT

 public:
  explicit HardwareBindCircularProgressRing(int percent, int size = 166, QWidget* parent = nullptr);

  int percent() const { return _percent; }
  // The painter for the theme in effect now.
  _HardwareBindCircularProgressPainter painter() const;

  // QWidget
  QSize sizeHint() const override { return QSize(_size, _size); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int _percent;
  int _size;
};

// The bind under way: a timed percentage in the ring that stops at 99 %, and "Adding device...".
class ScanCodeBindProgressWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit ScanCodeBindProgressWidget(std::chrono::milliseconds duration = std::chrono::seconds(60),
                                      QWidget* parent = nullptr);

  ConnectingProgressPercentWidget* percentWidget() const { return _percent; }

 private:
  ConnectingProgressPercentWidget* _percent = nullptr;
};

// The page background while binding: from 15 % towards the brand blue at the top down to the base
// colour (the dark page colour, or white). In the widget's bounding box.
QLinearGradient scanCodeBindProgressBackgroundDecoration(const QWidget* context);
