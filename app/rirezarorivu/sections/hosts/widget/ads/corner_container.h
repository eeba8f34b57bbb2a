#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

// One drop shadow of a corner container.
struct CornerShadow {
  QColor color;
  QPointF offset;
  qreal blurRadius = 0;
};

// A rounded container: border, corners, an optional shadow, an optional fixed size and size
// constraints, and a background (the theme's container colour when none is given).
class CornerContainer final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QColor borderColor = Qt::transparent;
    qreal radius = 0;
    std::optional<QList<CornerShadow>> shadows;
    qreal borderWidth = 0;
    std::optional<int> width;
    std::optional<int> height;
    QWidget* child = nullptr;
    std::optional<QColor> color;
    std::optional<QSize> minimumSize;
    std::optional<QSize> maximumSize;
  };

  explicit CornerContainer(Options options, QWidget* parent = nullptr);

  const Options& options() const { return _options; }
  QColor backgroundColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
};
