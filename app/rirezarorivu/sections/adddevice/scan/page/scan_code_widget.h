#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "qr_scan_throttle_state.h"

class QLabel;
class QVariantAnimation;
class ScanCodeCameraView;
class ScanCodeController;

// Runs before the default handling of a detection; true: handled, the default is skipped.
using ScanCodeBeforeHandler =
    std::function<QCoro::Task<bool>(QWidget* context, QList<ScannedBarcode> detection, ScanCodeController* controller)>;

// The app's camera QR scanner ("/scanCodeWidget"): the camera picture with a moving scan line,
// the hint, a button that reads a picked picture and one that opens the help sheet. Every code
// it takes goes through QrScanGate, at most one detection every 500 ms.
class ScanCodeWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTopBarHeight = 56;
  static constexpr int kScanLineHeight = 10;
  static constexpr int kScanLineMs = 2000;
  static constexpr int kCornerButton = 48;

  explicit ScanCodeWidget(ScanCodeBeforeHandler onBeforeDefaultHandler = {}, QWidget* parent = nullptr);
  ~ScanCodeWidget() override;

  ScanCodeController* controller() const { return _controller; }
  const std::shared_ptr<QrScanThrottleState>& throttleState() const { return _state; }
  QrScanDispatchBindings bindings();
  QWidget* backButton() const { return _back; }
  QLabel* titleLabel() const { return _title; }
  QLabel* hintLabel() const { return _hint; }
  QWidget* photoButton() const { return _photo; }
  QWidget* helpButton() const { return _help; }
  QWidget* cameraView() const;
  // The scan line's place in the camera area (its top) and opacity now.
  QRectF scanLineRect() const;
  double scanLineOpacity() const;
  bool scanLineRunning() const;

  // One detection from the camera or a picked picture, through the throttle.
  void takeDetection(QList<ScannedBarcode> barcodes);
  // The photo button: pick a picture, read it; none found: "Please provide a valid QR code".
  QCoro::Task<> pickPicture();
  // The picture at `path` read as a detection (the photo button once a picture is picked).
  QCoro::Task<> analyzePicture(QString path);
  // Starts the camera again and restarts the scan line.
  void resetControl();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QCoro::Task<> handleDetection(QList<ScannedBarcode> barcodes);
  void layoutParts();
  double travel() const;

  ScanCodeBeforeHandler _onBeforeDefaultHandler;
  std::shared_ptr<QrScanThrottleState> _state = std::make_shared<QrScanThrottleState>();
  QrDetectionThrottle _throttle;
  ScanCodeController* _controller = nullptr;
  ScanCodeCameraView* _camera = nullptr;
  QVariantAnimation* _line = nullptr;
  QWidget* _bar = nullptr;
  QWidget* _back = nullptr;
  QLabel* _title = nullptr;
  QLabel* _hint = nullptr;
  QWidget* _photo = nullptr;
  QWidget* _help = nullptr;

  Q_DISABLE_COPY_MOVE(ScanCodeWidget)
};
