#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "destination_handler_type.h"
#include "pexa_navigation_type.h"

class BaseNavigationRail;
class NavigatorNotifier;
class QHBoxLayout;

namespace vn::kit {
class OverlayEntry;
}

// The navigation rail on the main window's left edge. It selects what it shows from the
// navigation notifier (layout, width) and the account (signed in, name, plan), builds the
// destination lists of the current language and rebuilds only when that selection or the chosen
// destination changes. Collapsing and expanding (drag strip, context menu) go through the
// notifier and are stored as the rail-form preference.
class PexaNavigationRail final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // A main destination was tapped; optional.
    std::function<void(DestinationHandlerType type, int index)> onDestinationSelected;
    std::function<void()> onAccountTap;
    std::function<void(DestinationHandlerType type, int index)> onTrailingSelected;
    DestinationHandlerType selectedHandlerType = DestinationHandlerType::home;
    // None: the one of the engine's provider scope.
    NavigatorNotifier* notifier = nullptr;
  };

  // What the rail reads of parts that other subsystems own; every hook may be empty.
  struct Services {
    // UpgradeSetupViewModel.hasPublish: a newer client version was published. Default: false.
    std::function<bool()> hasPublish;
    // The top bar's host-search flag: while the list is open a pan does not move the window.
    std::function<bool()> isHostSearchOpen;
    // HostManagerVm.setShowAboutPopup(false) and its notification, when the panel is open.
    std::function<void()> closeAboutPopup;
    // The plan's ServiceIcon (32 pixels) with its tap; none: the rail's stand-in.
    std::function<QWidget*(QWidget* parent)> serviceIcon;
  };
  static Services& services();
  static void resetServices();

  // The values a rebuild depends on, compared element by element.
  struct Selection {
    PexaNavigationType layout = PexaNavigationType::drawer;
    double width = 180;
    bool signedOut = true;
    QString displayName;
    QString planName;
    bool hasNewVersion = false;
    bool operator==(const Selection&) const = default;
  };

  explicit PexaNavigationRail(Options options, QWidget* parent = nullptr);
  ~PexaNavigationRail() override;

  void setSelectedHandlerType(DestinationHandlerType type);
  Selection selection() const;
  BaseNavigationRail* base() const { return _base; }
  int rebuildCount() const { return _rebuilds; }

  // The context menu's one item, as a right click at `windowPosition` opens it; its panel while
  // shown.
  void showContextMenu(QPoint windowPosition);
  QWidget* contextMenu() const;
  void chooseContextMenuItem();

  // The drag strip's action for a move's horizontal delta (after its throttle).
  void onDragDelta(double deltaX);

 private:
  NavigatorNotifier* notifier() const;
  void refresh();
  void rebuild();
  void focusScope();
  void onAccountNameTap();

  Options _options;
  QPointer<NavigatorNotifier> _notifier;
  Selection _selection;
  BaseNavigationRail* _base = nullptr;
  QHBoxLayout* _layout = nullptr;
  std::unique_ptr<vn::kit::OverlayEntry> _menu;
  int _rebuilds = 0;

  Q_DISABLE_COPY_MOVE(PexaNavigationRail)
};
