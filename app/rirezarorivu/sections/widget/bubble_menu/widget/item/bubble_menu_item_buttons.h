#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bubble_menu_item_model.h"

class BubbleInkCell;
class BubbleHoverText;

// A row of action buttons, up to two a line. A tap reports the button's own model and closes
// the menu unless that model keeps it open; a running activity marks its button with a green dot
// and may show, on hover, how long it has run.
class BubbleMenuItemButtons final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    BubbleMenuItemList items;
    double width = 288;
    double buttonHeight = 44;
    QColor background = Qt::transparent;
    std::optional<QColor> textColor;
    std::optional<QColor> iconColor;
    std::function<void(const std::shared_ptr<BubbleMenuItemModel>&)> onTap;
    std::function<void()> closeMenu;
  };

  static constexpr double kStatusTipWidth = 230;
  static constexpr double kStatusTipHeight = 24;

  explicit BubbleMenuItemButtons(Options options, QWidget* parent = nullptr);
  ~BubbleMenuItemButtons() override;

  static int columns(int shown);
  double buttonWidth() const;
  // The shown buttons' faces, in order, and their models.
  const std::vector<BubbleInkCell*>& buttons() const { return _buttons; }
  const BubbleMenuItemList& shownItems() const { return _shown; }
  // The running dot of a button, when it has one.
  QWidget* runningDot(int index) const { return _dots.at(size_t(index)); }

  void toggleSelection(const std::shared_ptr<BubbleMenuItemModel>& model);
  // The status tooltip's content for a running activity.
  static QWidget* _buildIngWidgetForToolTips(const BubbleMenuItemModel& model, QWidget* parent);

 private:
  void hideOwnTooltip();

  Options _options;
  BubbleMenuItemList _shown;
  std::vector<BubbleInkCell*> _buttons;
  std::vector<QWidget*> _dots;
  // The generation of the status tooltip this row asked for; the controller is the app's one.
  int _ownTooltip = -1;

  Q_DISABLE_COPY_MOVE(BubbleMenuItemButtons)
};

// The text buttons at the right of a label row, flowing right-aligned; a tap reports the text's
// model and never closes the menu.
class BubbleHoverTextButtonsWrap final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    BubbleMenuItemList items;
    std::function<void(const std::shared_ptr<BubbleMenuItemModel>&)> onTap;
  };

  explicit BubbleHoverTextButtonsWrap(Options options, QWidget* parent = nullptr);
  ~BubbleHoverTextButtonsWrap() override;

  const std::vector<BubbleHoverText*>& texts() const { return _texts; }
  void toggleSelection(const std::shared_ptr<BubbleMenuItemModel>& model);

  // QWidget
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Places the texts for `width`; answers the height they take.
  int flow(int width, bool apply) const;

  Options _options;
  std::vector<BubbleHoverText*> _texts;

  Q_DISABLE_COPY_MOVE(BubbleHoverTextButtonsWrap)
};

// An expander: a toggle row over a group of rows that it shows or folds away.
class BubbleMenuItemCollapsed final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<BubbleMenuItemModel> model;
    // Builds the rows of the group as children of `parent`.
    std::function<QList<QWidget*>(QWidget* parent)> children;
    BubbleMenuItemModel::TextBuilder expandTipTextBuilder;
    BubbleMenuItemModel::TextBuilder collapseTipTextBuilder;
    bool isAlwaysExpand = false;
    std::function<void(bool)> onExpansionChanged;
    std::function<void(bool)> onHover;
  };

  static constexpr int kRowHeight = 44;

  explicit BubbleMenuItemCollapsed(Options options, QWidget* parent = nullptr);
  ~BubbleMenuItemCollapsed() override;

  bool isExpanded() const { return _isExpanded; }
  // None with `isAlwaysExpand`.
  BubbleInkCell* toggleRow() const { return _toggle; }
  QWidget* childrenBox() const { return _children; }
  QString toggleText() const;

  void _toggleExpansion();

 private:
  void refresh();

  Options _options;
  bool _isExpanded = false;
  BubbleInkCell* _toggle = nullptr;
  QWidget* _toggleLabel = nullptr;
  QWidget* _arrow = nullptr;
  QWidget* _children = nullptr;

  Q_DISABLE_COPY_MOVE(BubbleMenuItemCollapsed)
};
