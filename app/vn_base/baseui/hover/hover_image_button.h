#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

#include "icon/pexa_icon_data.h"

namespace vn::kit {
class KitInteraction;
}

// A small glyph button (the pop menus' close): the glyph in `color`, in `hoverColor` under the
// pointer, with 14 pixels of room on its right.
class HoverImageButton final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void()> onTap;
    PexaIconData icon = PexaGlyphs::close();
    double size = 14;
    QColor color;
    QColor hoverColor;
  };

  explicit HoverImageButton(Options options, QWidget* parent = nullptr);
  ~HoverImageButton() override;

  bool isHovered() const;
  QColor glyphColor() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(HoverImageButton)
};
