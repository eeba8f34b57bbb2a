#pragma once

#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <optional>

class QPainter;
class QPainterPath;

// The blurred backdrop of one widget's area, kept until what lies behind repaints or the area
// moves: keys repeating over a still picture repaint without blurring again. Owned by the widget
// it paints for.
class RdBackdropCache final : public QObject {
  Q_OBJECT

 public:
  explicit RdBackdropCache(QWidget* owner);
  ~RdBackdropCache() override;

  // Paints the blurred backdrop of the owner's `area` clipped to `clip`.
  void paint(QPainter& painter, const QRect& area, const QPainterPath& clip, double sigma);
  void invalidate() { _dirty = true; }
  // How many times the backdrop was blurred (tests and the benchmark read it).
  int blurCount() const { return _blurCount; }

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* _owner = nullptr;
  QPointer<QWidget> _source;
  QImage _blurred;
  QPoint _origin;
  QRect _sourceArea;
  double _sigma = 0;
  bool _dirty = true;
  bool _rendering = false;
  int _blurCount = 0;

  Q_DISABLE_COPY_MOVE(RdBackdropCache)
};

// A frosted frame: inside its margin, clipped to its corner radius, a Gaussian blur of what lies
// behind it (the backdrop named on an ancestor, see setBackdropSource) under a tint; its child
// lies on top, inside the margin.
class RdBackdropFilterWrapperWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QMargins margin;
    double borderRadius = 0;
    std::optional<QColor> color;  // black at 0.2 when none
    double sigmaX = 10;
    double sigmaY = 10;
  };

  RdBackdropFilterWrapperWidget(QWidget* child, Options options, QWidget* parent = nullptr);
  ~RdBackdropFilterWrapperWidget() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  QWidget* child() const { return _child; }

  // What frames below `root` blur: the widget drawn behind them (the remote screen). Without one
  // a frame shows its tint alone.
  static void setBackdropSource(QWidget* root, QWidget* source);
  static QWidget* backdropSourceOf(const QWidget* widget);
  // A Gaussian blur of `image` with edges clamped (three box passes; good to a few per cent).
  static QImage gaussianBlur(const QImage& image, double sigma);

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<QWidget> _child;
  Options _options;
  RdBackdropCache* _backdrop = nullptr;

  Q_DISABLE_COPY_MOVE(RdBackdropFilterWrapperWidget)
};
