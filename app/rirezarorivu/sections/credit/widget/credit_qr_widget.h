#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class ImageRefreshWidget;
class QLabel;
class QrCodeZoomViewer;

// The authorisation QR code of the first-authorisation dialog: the picture file in a white card
// that can be looked at enlarged, and, while the dialog waits for the phone, an overlay asking to
// confirm there with a link that asks for a new code. The dialog owns every input.
class CreditQrWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString imagePath;
    // A new identity makes the picture read its file again.
    QString imageId;
    bool showOverlay = false;
    // The dialog area the enlarged view is laid over; none: the widget itself.
    QPointer<QWidget> coverKey;
    std::function<void()> onRefresh;
  };

  static constexpr int kCardWidth = 160;
  static constexpr int kCardHeight = 164;
  static constexpr int kPictureSize = 144;
  static constexpr int kFrameSize = 158;
  static constexpr double kCardRadius = 8.849;
  static constexpr double kOverlayRadius = 4.889;
  static constexpr double kZoomInitialSize = 268;
  static constexpr double kMaskedOpacity = 0.1;

  explicit CreditQrWidget(Options options, QWidget* parent = nullptr);
  ~CreditQrWidget() override;

  void setOptions(Options options);
  const Options& options() const { return _options; }

  // The picture file is there to show.
  bool hasPicture() const;
  // How the dialog reaches the enlarged view.
  QrCodeZoomViewer* zoomViewer() const { return _viewer; }
  QWidget* overlay() const { return _overlay; }

  // QWidget
  QSize sizeHint() const override;

 private:
  class Card;

  void build();

  Options _options;
  QrCodeZoomViewer* _viewer = nullptr;
  QWidget* _card = nullptr;
  QWidget* _overlay = nullptr;

  Q_DISABLE_COPY_MOVE(CreditQrWidget)
};
