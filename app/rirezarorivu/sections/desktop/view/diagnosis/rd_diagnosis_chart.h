#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

namespace vn::kit {
class KitAnimation;
}

// The bandwidth line of the diagnosis panel over the newest 30 samples (newest first): sample i
// stands at x = 30 - i and y = sample + 20 on an x axis of 0..30 and a y axis of 0..20, or
// 0..(maximum + 15) once the maximum reaches 15. The area under the line is filled; a press or a
// drag shows a marker with the touched sample's value. A new series moves there over 150 ms.
class RdDiagnosisChart final : public QWidget {
  Q_OBJECT

 public:
  explicit RdDiagnosisChart(QWidget* parent = nullptr);
  ~RdDiagnosisChart() override;

  void setSeries(const QList<int>& samples, int maxBandwidth);
  // The top of the y axis for `maxBandwidth`.
  static double chartTop(int maxBandwidth);
  double top() const { return _top; }
  // The chart points of the series as set (not as animated).
  const QList<QPointF>& points() const { return _target; }
  // The touched sample's index and its tooltip text; none while nothing is touched.
  std::optional<int> touchedIndex() const { return _touched; }
  QString touchedText() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPointF toPixel(QPointF point) const;
  void touchAt(double x);
  QList<QPointF> shownPoints() const;

  QList<QPointF> _from;
  QList<QPointF> _target;
  double _top = 20;
  std::optional<int> _touched;
  std::unique_ptr<vn::kit::KitAnimation> _animation;

  Q_DISABLE_COPY_MOVE(RdDiagnosisChart)
};
