#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "icon/pexa_icon_data.h"
#include "pexa_theme_extension.h"

// One glyph of the app's icon fonts in a square of its size: the kit's plain icon.
class GlyphIcon final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PexaIconData icon;
    double size = 24;
    // None: `themeColor`, else the theme's text1.
    std::optional<QColor> color;
    // A colour of the palette in effect, read at each paint, so the glyph follows a theme switch.
    std::function<QColor(const PexaThemeExtension&)> themeColor;
  };

  explicit GlyphIcon(Options options, QWidget* parent = nullptr);
  ~GlyphIcon() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  // Shortcut of setOptions for the colour alone (hover looks).
  void setColor(std::optional<QColor> color);
  // The colour it paints with now, in the palette in effect above it.
  QColor paintColor() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;

  Q_DISABLE_COPY_MOVE(GlyphIcon)
};
