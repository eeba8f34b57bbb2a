#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

#include "icon/pexa_icon_data.h"
#include "kit/box_fit.h"

class AdaptiveIcon;

// A glyph with an SVG stand-by under "assets/compat_svg" for Windows before 10.
class CompatIcon final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PexaIconData icon;
    // File name under "assets/compat_svg"; none: the glyph everywhere.
    std::optional<QString> svgName;
    // Glyph size and the SVG's width and height.
    std::optional<double> size;
    std::optional<QColor> color;
    vn::kit::BoxFit fit = vn::kit::BoxFit::contain;
    std::optional<double> borderRadius;
  };

  explicit CompatIcon(Options options, QWidget* parent = nullptr);
  ~CompatIcon() override;

  // "assets/compat_svg/" + svgName; none without svgName.
  std::optional<QString> getSvgAsset() const;
  AdaptiveIcon* adaptiveIcon() const { return _adaptive; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  Options _options;
  AdaptiveIcon* _adaptive = nullptr;

  Q_DISABLE_COPY_MOVE(CompatIcon)
};
