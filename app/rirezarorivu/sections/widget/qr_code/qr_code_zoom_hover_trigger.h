#pragma once

#include <QtWidgets/QWidget>

#include <functional>

// What covers a QR code while the pointer is over it: a light dimming with rounded corners and, in
// its middle, a white disc with the zoom glyph. A tap anywhere on it opens the enlarged code. Its
// colours are fixed: they do not follow the theme.
class QrCodeZoomHoverTrigger final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void()> onTap;
  };

  explicit QrCodeZoomHoverTrigger(Options options, QWidget* parent = nullptr);
  ~QrCodeZoomHoverTrigger() override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;

  Q_DISABLE_COPY_MOVE(QrCodeZoomHoverTrigger)
};
