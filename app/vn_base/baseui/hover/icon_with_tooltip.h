#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

#include "icon/pexa_icon_data.h"

// A help glyph that turns blue under the pointer and, after a short rest there, shows its text in
// the engine's shared tooltip, centred above it. Taps go on to the parent (a row that toggles its
// checkbox, say).
class IconWithTooltip final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PexaIconData icon = PexaGlyphs::help();
    // Empty: the glyph alone, no bubble.
    QString tooltip;
    // At rest; none: role text3.
    std::optional<QColor> color;
    QColor hoverColor = QColor::fromRgba(0xFF3773F5);
    double size = 14;
  };

  explicit IconWithTooltip(Options options, QWidget* parent = nullptr);
  ~IconWithTooltip() override;

  bool isHovered() const { return _hovered; }
  QColor glyphColor() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Hides the shared tooltip when the last show was this icon's, so that leaving or deleting an
  // icon never takes away a bubble someone else has shown since.
  void hideOwnTooltip();

  Options _options;
  bool _hovered = false;
  // The controller's generation right after this icon's show.
  std::optional<int> _shownGeneration;

  Q_DISABLE_COPY_MOVE(IconWithTooltip)
};
