#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "bubble_menu_data.h"
#include "bubble_menu_item_model.h"

class DelayedHoverWidget;

// One row of the toolbar's menus, drawn for one item model by its kind. A choice is written into
// the model (which outlives the menu, so a reopened menu shows it) and handed to the toolbar data's
// tap handler; a choice that closes the menu closes it through `closeMenu`.
class BubbleMenuItem final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<BubbleMenuItemModel> model;
    std::optional<double> width;
    // The host's press action: a click on a row with a submenu, and the keyboard's activation.
    std::function<void()> onPressed;
    std::function<void(bool)> onHover;
    std::function<void()> closeMenu;
    BubbleMenuData menuData;
    bool isPcMenu = true;
    // True while the row's submenu, or one below it, holds the focus.
    std::function<bool()> isHovering;
    // The rows a `collapsed` entry folds, built as children of `parent`; only that kind uses them.
    std::function<QList<QWidget*>(QWidget* parent)> children;
  };

  explicit BubbleMenuItem(Options options, QWidget* parent = nullptr);
  ~BubbleMenuItem() override;

  const Options& options() const { return _options; }
  double itemWidth() const;
  BubbleMenuType menuType() const;
  bool menuModelValue() const;
  bool _hasSubMenu() const;
  // None when the row shows nothing (hidden model, or every sub-item hidden).
  DelayedHoverWidget* hoverWidget() const { return _hover; }
  // A hidden model, or a submenu whose every item is hidden: an empty box.
  bool showsNothing() const { return _hover == nullptr; }
  // The widget of the kind, for tests and for the tooltip of a disabled row.
  QWidget* content() const { return _content; }
  // The first grid's column count for `count` options, and the second's.
  static int screenGridColumns(int count);
  static int screenGridV2Columns(int count);

  // The owner's new entry for this row: drawn again when what it shows differs.
  void showModel(std::shared_ptr<BubbleMenuItemModel> model);

  // A click on the row (what a pointer tap does), and the keyboard's activation.
  void tap();
  void activate();

  // The tap handlers of the kinds.
  void _normalTapHandler();
  void _switchTapHandler(bool value);
  void _selectGreenTapHandler();
  void _leftCheckBoxTapHandler();
  void _segmentTapHandler(const QVariant& value);
  void _sliderTapHandler(const QVariant& value);
  void _checkedTapHandler(const BubbleMenuGroupModel& option);
  void _CollapsedTapHandler(bool expanded);
  void _screenGridTapHandler(const BubbleMenuGroupModel& option);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void rebuild();
  QWidget* _buildMenuItem();
  QWidget* _buildNormalWidget(bool withSubtitleAndBadge = true);
  QWidget* _buildLabel();
  QWidget* _buildScreenGrid();
  QWidget* _buildScreenGridv2();
  QWidget* _buildSettingCheckBox();
  QWidget* _buildNormalCheckedV2();
  QWidget* _buildRightTextButton();
  QWidget* _buildStatefulKind();
  QWidget* tipIcon(QWidget* parent);
  QColor _getTextColor() const;
  // Whether the pointer's tap on the row itself runs a handler of the kind.
  bool kindTakesRowTap() const;
  bool hoverIsTransparent() const;

  Options _options;
  QHash<int, bool> _hoveredScreens;
  DelayedHoverWidget* _hover = nullptr;
  QWidget* _content = nullptr;
  bool _pointerInside = false;

  Q_DISABLE_COPY_MOVE(BubbleMenuItem)
};
