#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace vn::kit {
class KitInteraction;
}

// A small close glyph in a rounded box that darkens while hovered and pressed. The pressed look
// outlives the release by 300 ms (on the time seam), so a quick tap still shows; a tap that is
// cancelled clears it at once.
class CloseIconBtn final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kDefaultStateColor = 0x0C0C0C0C;

  struct Options {
    std::function<void()> onTap;
    std::optional<QColor> iconColor;  // none: the theme's text2
    double iconSize = 12;
    int padding = 4;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> hoverColor;    // none: kDefaultStateColor
    std::optional<QColor> pressedColor;  // none: kDefaultStateColor
    double radius = 4;
  };

  explicit CloseIconBtn(Options options, QWidget* parent = nullptr);
  ~CloseIconBtn() override;

  bool isHovered() const;
  bool isPressed() const;
  // The box colour painted now (transparent without a background).
  QColor boxColor() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(CloseIconBtn)
};
