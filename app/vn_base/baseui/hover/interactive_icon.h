#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include "icon/pexa_icon_data.h"

// A 16-pixel glyph in a 20 by 20 box with 8 pixels of room on its left, recoloured under the
// pointer. It takes no taps: the caller wraps its own.
class InteractiveIcon final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PexaIconData icon;
    QColor color;
    QColor hoverColor;
  };

  explicit InteractiveIcon(Options options, QWidget* parent = nullptr);
  ~InteractiveIcon() override;

  bool isHovered() const { return _hovered; }
  QColor glyphColor() const { return _hovered ? _options.hoverColor : _options.color; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  bool _hovered = false;

  Q_DISABLE_COPY_MOVE(InteractiveIcon)
};
