#pragma once

#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "bubble_menu_group_model.h"
#include "bubble_menu_item_model.h"

class BubbleInkCell;
class QLabel;
class QScrollArea;

namespace vn::kit {
class KitAnimation;
}

// The option kinds of the toolbar menus share one contract: the choice shown is taken from the
// inputs once, when the component is made, and then follows the user's taps; a tap on an enabled
// option (the chosen one included) makes it the choice and reports it. The menu item writes what
// is reported into the model, so the next menu starts from there.

// A segmented chooser: up to `maxCount` options side by side, more in a scrolling row.
class BubbleMenuItemSegment final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QVariant value;
    QList<BubbleMenuGroupModel> options;
    bool isPcMenu = true;
    int maxCount = 3;
    double scrollItemWidth = 120;
    bool showArrow = false;
    std::function<void(const QVariant&)> onChanged;
    std::function<void(bool)> onHover;
  };

  static constexpr int kHeight = 44;

  explicit BubbleMenuItemSegment(Options options, QWidget* parent = nullptr);
  ~BubbleMenuItemSegment() override;

  const QVariant& current() const { return _current; }
  bool isScrolling() const { return _scroll != nullptr; }
  // The options' surfaces, in order.
  const std::vector<BubbleInkCell*>& cells() const { return _cells; }
  QWidget* leftArrow() const { return _leftArrow; }
  QWidget* rightArrow() const { return _rightArrow; }
  // The scrolling row's offset (0 without one).
  int scrollOffset() const;
  int maxScrollOffset() const;

  void toggleSelection(int index);
  // Moves the scrolling row by `distance` over 200 ms, kept inside its range.
  void _scrollBy(double distance);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void refreshFaces();

  Options _options;
  QVariant _current;
  std::vector<BubbleInkCell*> _cells;
  std::vector<QLabel*> _labels;
  QScrollArea* _scroll = nullptr;
  QWidget* _leftArrow = nullptr;
  QWidget* _rightArrow = nullptr;
  std::unique_ptr<vn::kit::KitAnimation> _scrollAnimation;
  int _scrollFrom = 0;
  int _scrollTo = 0;

  Q_DISABLE_COPY_MOVE(BubbleMenuItemSegment)
};

// An option grid: `itemsPerRow` 33-high options a row; a chosen option may be gold.
class BubbleMenuItemSettingSection final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QVariant value;
    QList<BubbleMenuGroupModel> options;
    // Below 1 counts as 1.
    int itemsPerRow = 2;
    double width = 288;
    double gridTopPadding = 0;
    double gridBottomPadding = 8;
    std::function<void(const QVariant&)> onChanged;
    std::function<void(bool)> onHover;
  };

  // What an option's face is painted with: one colour, or a gradient `from` to `to`.
  struct Face {
    QColor from;
    QColor to;
    bool gradient = false;
  };

  static constexpr double kOptionHeight = 33;
  // The gold gradient's turn from left-to-right, clockwise.
  static constexpr double kGoldAngle = 1.6406094968746698;

  explicit BubbleMenuItemSettingSection(Options options, QWidget* parent = nullptr);
  ~BubbleMenuItemSettingSection() override;

  static Face optionFace(const BubbleMenuGroupModel& option, bool selected, bool hovered);
  int itemsPerRow() const;
  QSizeF optionSize() const;
  const QVariant& current() const { return _current; }
  const std::vector<BubbleInkCell*>& cells() const { return _cells; }
  Face faceOf(int index) const;

  void toggleSelection(int index);

  // QWidget
  QSize sizeHint() const override;

 private:
  void refreshFaces();

  Options _options;
  QVariant _current;
  std::vector<bool> _hoveredOptions;
  std::vector<BubbleInkCell*> _cells;
  std::vector<QLabel*> _labels;

  Q_DISABLE_COPY_MOVE(BubbleMenuItemSettingSection)
};

// A vertical check list over the model's options; its report is the option itself.
class BubbleMenuItemChecked final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<BubbleMenuItemModel> model;
    // A bar at the left instead of the check glyph.
    bool useLeftBar = false;
    std::function<void(const BubbleMenuGroupModel&)> onChanged;
  };

  static constexpr int kCheckGlyph = 0xE70D;

  explicit BubbleMenuItemChecked(Options options, QWidget* parent = nullptr);
  ~BubbleMenuItemChecked() override;

  // Whether an option of value `value` is the chosen `current`: display settings match by what
  // the remote's display is set to (size, follow type, HiDPI), every other value by equality.
  static bool isSelected(const QVariant& current, const QVariant& value);

  const QVariant& current() const { return _current; }
  const std::vector<BubbleInkCell*>& rows() const { return _rows; }
  // The row's marker: the bar or the check glyph's box.
  QWidget* marker(int index) const { return _markers.at(size_t(index)); }
  // The custom tip's link of the row, when it has one.
  QLabel* customTipLink(int index) const { return _links.at(size_t(index)); }

  bool isMarked(int index) const;

  void _onTapHandler(int index);

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshMarkers(int barMs = 0);

  Options _options;
  QVariant _current;
  QList<BubbleMenuGroupModel> _list;
  std::vector<BubbleInkCell*> _rows;
  std::vector<QWidget*> _markers;
  std::vector<QLabel*> _links;

  Q_DISABLE_COPY_MOVE(BubbleMenuItemChecked)
};
