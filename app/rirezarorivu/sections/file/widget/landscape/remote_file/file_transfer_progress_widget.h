#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

// A transfer's progress: a track with rounded ends filling the given width and, over it from the
// left, a bar of the filled fraction.
class FileTransferProgressWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kDefaultColor = 0xFF3773F5;
  static constexpr int kHeight = 5;

  struct Options {
    double progress = 0;
    std::optional<QColor> color;
  };

  explicit FileTransferProgressWidget(Options options, QWidget* parent = nullptr);

  void setOptions(Options options);
  const Options& options() const { return _options; }
  // The bar's width in the current width (the fraction is kept within 0 and 1).
  double barWidth() const;
  QColor barColor() const;

  // QWidget
  QSize sizeHint() const override { return {100, kHeight}; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
};

// A glyph of the icon font in a tap area: the click cursor while enabled; a disabled one shows the
// basic cursor, draws in the disabled colour and ignores taps.
class TransferGlyphButton final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    int glyph = 0;
    double glyphSize = 16;
    QSize box{24, 24};
    // None: the theme's secondary grey.
    std::optional<QColor> color;
    bool enabled = true;
    // Turned by this many degrees.
    int turn = 0;
    // Drawn beside the glyph, 8 px after it (the queue buttons).
    QString text;
    std::function<void()> onTap;
  };

  explicit TransferGlyphButton(Options options, QWidget* parent = nullptr);

  void setOptions(Options options);
  const Options& options() const { return _options; }
  QColor paintColor() const;

  // QWidget
  QSize sizeHint() const override { return _options.box; }

 protected:
  // QWidget
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
};
