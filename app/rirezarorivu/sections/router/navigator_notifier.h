#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include <functional>

#include "destination_handler_type.h"
#include "pexa_navigation_type.h"

class PexaRouterDelegate;
class QWidget;

// The main window's current destination: its content page index, the narrow frame's tab, and
// the rail's form and width. Screens switch destinations only through changeTab. One instance
// lives in the main window's provider scope. UI thread only.
class NavigatorNotifier final : public QObject {
  Q_OBJECT

 public:
  // What the tab change reads of other parts, each read at the change. Defaults: not the
  // international edition, the MCP and activity pages offered by AppConfigProvider, assistance
  // (HomeViewModel.enableAssistance) off, no fast-code menu to close.
  struct Services {
    std::function<bool()> isInternational;
    std::function<bool()> isShowTarvelMCPPage;
    std::function<bool()> isShowPexaVornPage;
    std::function<bool()> enableAssistance;
    std::function<void()> dismissFastcodeTapMenu;
  };
  static Services& services();
  static void resetServices();

  // The page indices of the wide frame.
  static constexpr int kHomeIndex = 0;
  static constexpr int kDeviceIndex = 1;
  static constexpr int kHardwareIndex = 2;
  static constexpr int kSetupIndex = 3;
  static constexpr int kToolkitIndex = 4;
  static constexpr int kActivityIndex = 5;
  static constexpr int kMcpIndex = 6;
  static constexpr int kBenefitIndex = 887;
  static constexpr int kMessageIndex = 888;
  static constexpr int kProjectionIndex = 890;
  static constexpr int kLoginIndex = 999;

  explicit NavigatorNotifier(QObject* parent = nullptr);
  ~NavigatorNotifier() override;

  bool isShowNotifaction() const { return _isShowNotifaction; }
  int pageIndex() const { return _pageIndex; }
  int selectedIndex() const { return _selectedIndex; }
  DestinationHandlerType handlerType() const { return _handlerType; }
  double width() const { return _width; }
  PexaNavigationType navigationType() const { return _navigationType; }
  bool isPure() const { return _isPure; }
  // {"width": width, "navigationType": the form's key}.
  QJsonObject toJson() const;

  // Switches the main destination through the notifier of the engine's provider scope. Nothing
  // happens when `context` is gone or there is no notifier; the answer is true either way.
  static bool changeTab(QWidget* context, DestinationHandlerType type, const QVariant& arguments = {});
  // The switch itself: closes transient overlays, shows the destination's page on the index
  // page's child delegate and records the destination. Nothing is recorded before the child
  // delegate exists, nor for a destination that is not offered.
  void _changeTab(DestinationHandlerType type, const QVariant& arguments = {});
  // A request for `rail` is taken as `pure`; an unchanged form notifies nobody.
  void setNavigationShowType(PexaNavigationType type);
  // The device list as the start destination, without notifying (while the index page loads).
  void initializeSelectDeviceTab();
  void setIsShowNotifaction(bool value);

  // The index page's "childDelegate"; none before the index page made it or after it went.
  static PexaRouterDelegate* childDelegate();
  static void setChildDelegate(PexaRouterDelegate* delegate);

 Q_SIGNALS:
  void changed();

 private:
  void _dismissTransientOverlays();

  bool _isShowNotifaction = false;
  int _pageIndex = 0;
  int _selectedIndex = 0;
  DestinationHandlerType _handlerType = DestinationHandlerType::home;
  double _width = 180;
  PexaNavigationType _navigationType = PexaNavigationType::drawer;
  bool _isPure = false;

  Q_DISABLE_COPY_MOVE(NavigatorNotifier)
};
