#pragma once

#include <QtCore/QSize>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

// The blurred picture behind the connect screen. The blur is computed from a snapshot of the
// picture taken once per size (half the device pixel ratio, clamped to 0.25..ratio) instead of
// blurring the picture on every frame; the snapshot is dropped only when the size or the picture
// changes. Until the snapshot exists, and when a capture fails, the picture shows unblurred.
class CachedBlur final : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kSigma = 8.0;
  static constexpr double kMagnification = 1.02;

  explicit CachedBlur(QWidget* parent = nullptr);
  ~CachedBlur() override;

  void setPicture(const QImage& picture);
  const QImage& picture() const { return _picture; }
  bool hasSnapshot() const { return !_snapshot.isNull(); }
  QSize snapshotSize() const { return _snapshotSize; }
  double snapshotRatio() const { return _snapshotRatio; }
  int captureCount() const { return _captures; }

  // The capture ratio for a device pixel ratio.
  static double captureRatio(double devicePixelRatio);
  // `image` blurred with a Gaussian of `sigma` pixels on both axes, edges clamped (three box
  // passes per axis, the usual close approximation).
  static QImage gaussianBlur(const QImage& image, double sigma);
  // `picture` scaled to cover `size` and cropped about its centre.
  static QImage cover(const QImage& picture, const QSize& size);
  // One frame as the widget paints it: the snapshot magnified about the centre and clipped.
  static void paintSnapshot(QPainter& painter, const QImage& blurred, const QRect& box);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void _scheduleCapture();
  void _capture();
  void _dropSnapshot();

  QImage _picture;
  QImage _snapshot;  // already blurred
  QSize _snapshotSize;
  double _snapshotRatio = 0;
  bool _captureScheduled = false;
  bool _captureFailed = false;
  int _captures = 0;

  Q_DISABLE_COPY_MOVE(CachedBlur)
};
