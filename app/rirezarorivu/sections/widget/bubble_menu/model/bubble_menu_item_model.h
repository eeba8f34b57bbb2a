#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <functional>
#include <memory>
#include <optional>

#include "bubble_menu_group_model.h"
#include "bubble_menu_type.h"
#include "bubble_seg_slider_model.h"
#include "icon/pexa_icon_data.h"

class AppLocalizations;
class QWidget;
struct RDisplayDetail;

// Names the widget that shows an entry: the owner makes the key, the toolbar attaches the widget
// it builds for the entry, and whoever holds the key finds that widget (and its place) through it.
class BubbleMenuItemKey final {
 public:
  QWidget* widget() const;
  void attach(QWidget* widget);

 private:
  QPointer<QWidget> _widget;
};

// The position (from 0) of the display under the pointer in a screen grid, or none; shared by the
// entries that highlight the same display.
class BubbleHoveredValueNotifier final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  std::optional<int> value() const { return _value; }
  void setValue(std::optional<int> value);

 Q_SIGNALS:
  void changed();

 private:
  std::optional<int> _value;
};

struct BubbleMenuItemModel;
using BubbleMenuItemList = QList<std::shared_ptr<BubbleMenuItemModel>>;

// One toolbar menu entry or bar icon. Built with designated initialisers under the field names;
// shared by reference between the toolbar data, the menus and the owner, which change its fields
// in place and then ask the toolbar to refresh.
struct BubbleMenuItemModel {
  using TextBuilder = std::function<std::optional<QString>(const AppLocalizations&)>;

  std::shared_ptr<BubbleMenuItemKey> key;
  std::optional<int> id;
  std::optional<QString> title;
  TextBuilder titleBuilder;
  std::optional<QString> subTitle;
  // The bar draws it 16 x 16 in white.
  std::optional<PexaIconData> iconData;
  std::optional<QString> valueLabel;
  // A bool for switches, the chosen option's value for option lists, the start in seconds since
  // the epoch for an action in progress.
  QVariant value;
  // None counts as `normal`.
  std::optional<BubbleMenuType> type;
  std::optional<QList<BubbleMenuGroupModel>> list;
  std::optional<QString> tipText;
  // The tip while the value is true when no builder gives one; none means the entry's `tipText`
  // (the tip it was made with).
  std::optional<QString> selectedTipText;
  TextBuilder tipTextBuilder;
  TextBuilder tipTextOnSelectedBuilder;
  // Shown on hover of a disabled entry.
  TextBuilder hoverTipTextBuilder;
  // The owner's own visibility flag; isShown() is what the menus go by.
  bool isShow = true;
  // Its action runs (recording, voice call): the bar marks the icon with a green dot.
  bool isMenuIng = false;
  std::optional<bool> showArrow;
  std::optional<double> subWidth;
  std::optional<double> subHeight;
  std::optional<QColor> background;
  std::optional<BubbleMenuTapType> tapType;
  BubbleMenuItemList subList;
  BubbleMenuItemList labelList;
  double alignmentOffsetX = -10.0;
  double alignmentOffsetY = 0.0;
  // Custom content of the `child` kind, built as a child of `parent`; in the bar it replaces the
  // icon.
  std::function<QWidget*(const AppLocalizations&, QWidget* parent)> child;
  bool disabled = false;
  BubbleMenuItemList collapsedList;
  TextBuilder expandTipTextBuilder;
  TextBuilder collapseTipTextBuilder;
  bool isExpanded = false;
  bool isAlwaysExpand = false;
  int itemsPerRow = 2;
  double settingSectionTopPadding = 0.0;
  double settingSectionBottomPadding = 8.0;
  // Hovering the bar icon shows the in-progress tooltip.
  bool showIngWidget = false;
  bool autoCloseMenu = true;
  bool showBadge = false;
  bool isCenter = false;
  std::optional<QColor> textColor;
  std::optional<QColor> iconColor;
  std::optional<double> height;
  std::optional<BubbleSegSliderModel> segSlider;
  std::shared_ptr<QList<RDisplayDetail>> screenDetails;
  std::shared_ptr<BubbleHoveredValueNotifier> hoveredValueNotifier;

  // The builders' texts, each falling back as its comment says.
  // `titleBuilder`, else `title`.
  std::optional<QString> titleDisplay(const AppLocalizations& l10n) const;
  // `tipTextBuilder`, else `tipText`.
  std::optional<QString> tipTextDisplay(const AppLocalizations& l10n) const;
  // `tipTextOnSelectedBuilder`, else `selectedTipText`.
  std::optional<QString> tipTextOnSelectedDisplay(const AppLocalizations& l10n) const;
  // `hoverTipTextBuilder`, else none.
  std::optional<QString> hoverTipTextDisplay(const AppLocalizations& l10n) const;

  // Whether the entry shows: a `normal` entry with sub-entries shows only while its own flag is
  // set and at least one sub-entry shows (so a submenu that would be empty hides its entry);
  // every other entry by its own flag.
  bool isShown() const;
};
