#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

#include "icon/pexa_icon_data.h"

// A glyph, or on Windows before 10 (where the icon font does not render) the fallback component
// when one is given. The choice is made when the icon is built.
class AdaptiveIcon final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PexaIconData glyph;
    // Taken over by the icon; none shows the glyph everywhere.
    QWidget* fallback = nullptr;
    std::optional<double> glyphSize;
    std::optional<QColor> glyphColor;
  };

  explicit AdaptiveIcon(Options options, QWidget* parent = nullptr);
  ~AdaptiveIcon() override;

  bool usesFallback() const { return _useFallback; }
  // What is shown: the fallback or the glyph's GlyphIcon.
  QWidget* content() const { return _content; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool _useFallback = false;
  QWidget* _content = nullptr;

  Q_DISABLE_COPY_MOVE(AdaptiveIcon)
};
