#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vn::kit {
class KitInteraction;
class OverlayEntry;
}

// A drop-down menu attached to a target: the target (`child`) shows in place, and a tap on it
// opens the menu in the overlay layer, following the target as it moves. The menu takes the
// keyboard focus and closes when it loses it: a press outside every open popup select menu (they
// share the tap-region group "pexapopupmenu"), focus moved elsewhere, a second tap on the target,
// hideOverlay or dismissAllOverlays. A tap on an item does not close it; the item's handler does.
//
// Anchors are fractions of the size: (0, 0) the top left, (1, 1) the bottom right. The menu's
// `followerAnchor` lands on the target's `targetAnchor`, plus the offset.
//
// Every engine keeps the menus shown now in one list, in the order they opened.
class PexaPopupMenu final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The target, taken over.
    QWidget* child = nullptr;
    // The content, taken over; it moves into the menu while the menu is shown.
    QWidget* menuWidget = nullptr;
    // Builds the content at each opening and rebuild when there is no menuWidget.
    std::function<QWidget*()> menuBuilder;
    QPointF offset;
    QPointF targetAnchor{0, 1};
    QPointF followerAnchor{0, 0};
    // The offset used, computed from `offset` at each layout of the menu.
    std::function<QPointF(QPointF)> offsetBuilder;
    // The menu gained the focus (it was shown) and lost it (it was hidden).
    std::function<void()> onShow;
    std::function<void()> onHide;
    // Kept for the owner; the menu does not apply them.
    std::optional<double> width;
    std::optional<double> height;
  };

  static constexpr char kTapRegionGroup[] = "pexapopupmenu";

  explicit PexaPopupMenu(Options options, QWidget* parent = nullptr);
  ~PexaPopupMenu() override;

  const Options& options() const { return _options; }
  // New parameters; a shown menu builds its content again after the current event.
  void setOptions(Options options);

  // Opens the menu when it is closed; in every case asks for the focus for it.
  void showOverlay();
  void hideOverlay();
  void toggleOverlay();
  // Closes every menu of the engine that is shown.
  static void dismissAllOverlays();
  // The menus shown now, first opened first.
  static QList<PexaPopupMenu*> activeOverlays();

  bool isShown() const;
  // The menu holds the keyboard focus.
  bool isFocused() const { return _focused; }
  // The widget of the open menu (holding the content), none while closed.
  QWidget* menuPanel() const;
  QWidget* menuContent() const { return _content; }

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  QWidget* buildPanel(QWidget* host);
  QWidget* takeContent();
  void releaseContent();
  void rebuildContent();
  void placeMenu();
  void handleFocusChange(bool focused);
  void onEntryRemoved();
  void tapOutside(const QPoint& globalPosition);

  Options _options;
  std::unique_ptr<vn::kit::OverlayEntry> _entry;
  QPointer<QWidget> _panel;
  QPointer<QWidget> _content;
  bool _focused = false;
  bool _closing = false;
  vn::kit::KitInteraction* _interaction = nullptr;
  bool _shownAtPress = false;
  bool _rebuildPending = false;

  Q_DISABLE_COPY_MOVE(PexaPopupMenu)
};

// The state's operations of the description live on the menu itself.
using PexaPopupMenuState = PexaPopupMenu;
