#pragma once

#include <QtCore/QSizeF>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include "kit/box_fit.h"

class QSvgRenderer;

// An SVG file fitted into a box of a given size, optionally clipped to rounded corners. A file
// that is missing or not SVG paints nothing (and says so in the log once).
class SvgPicture final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Absolute path or a Qt resource path.
    QString path;
    // None: the picture's own size.
    std::optional<double> width;
    std::optional<double> height;
    vn::kit::BoxFit fit = vn::kit::BoxFit::contain;
    std::optional<double> borderRadius;
  };

  explicit SvgPicture(Options options, QWidget* parent = nullptr);
  ~SvgPicture() override;

  const Options& options() const { return _options; }
  bool isLoaded() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  std::unique_ptr<QSvgRenderer> _renderer;

  Q_DISABLE_COPY_MOVE(SvgPicture)
};
