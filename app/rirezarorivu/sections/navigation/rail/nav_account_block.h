#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "pexa_navigation_destination_model.h"
#include "pexa_navigation_type.h"

namespace vn::kit {
class KitHoverTooltip;
}

// The account block at the top of the rail: the plan's service icon and, in the expanded
// layout, the account's name (bold, ellipsis) with the plan name below it and, while signed in,
// an arrow. Collapsed it is centred; expanded it starts at the left.
class NavAccountBlock final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIconSize = 32;
  static constexpr int kArrowGlyph = 0xE659;
  static constexpr int kTooltipWaitMs = 1000;
  // Names longer than this get a tooltip with the whole text.
  static constexpr int kTooltipAfterChars = 5;

  struct Options {
    PexaNavigationDestination destination;
    PexaNavigationType layout = PexaNavigationType::drawer;
    bool signedIn = false;
    // The plan icon; none: a round stand-in in the accent colour.
    std::function<QWidget*(QWidget* parent)> serviceIcon;
    std::function<void()> onServiceIconTap;
    std::function<void()> onNameTap;
  };

  explicit NavAccountBlock(Options options, QWidget* parent = nullptr);
  ~NavAccountBlock() override;

  QWidget* serviceIcon() const { return _icon; }
  // The tappable name area; none in the collapsed layouts.
  QWidget* nameArea() const { return _name; }
  vn::kit::KitHoverTooltip* iconTooltip() const { return _iconTooltip; }
  vn::kit::KitHoverTooltip* nameTooltip() const { return _nameTooltip; }
  bool showsArrow() const;
  bool showsSubtitle() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  Options _options;
  QWidget* _icon = nullptr;
  QWidget* _name = nullptr;
  vn::kit::KitHoverTooltip* _iconTooltip = nullptr;
  vn::kit::KitHoverTooltip* _nameTooltip = nullptr;

  Q_DISABLE_COPY_MOVE(NavAccountBlock)
};
