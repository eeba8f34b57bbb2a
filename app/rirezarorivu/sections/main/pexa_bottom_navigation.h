#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

#include "destination_handler_type.h"

class NavigatorNotifier;

// The bottom bar of the narrow main window: Assist, Device, Hardware and My Page. It shows the
// navigator's tab (any value outside 0 to 3 as 0) and rebuilds when the navigator or the host
// list's view model changes.
class PexaBottomNavigation final : public QWidget {
  Q_OBJECT

 public:
  // What the bar reaches of the host list's view model (HostManagerVm), which this build lacks;
  // empty hooks do nothing.
  struct Services {
    std::function<void(bool shown)> setAboutPanel;
    std::function<void()> notifyHostManager;
  };
  static Services& services();

  struct Destination {
    DestinationHandlerType type;
    int icon;
    int selectedIcon;
  };
  // _bottomNavigationDestinations, in tab order.
  static const QList<Destination>& destinations();

  // The tab a navigator index shows.
  static int tabOf(int selectedIndex) { return selectedIndex >= 0 && selectedIndex <= 3 ? selectedIndex : 0; }

  // The bar for the current tab; `onTap` runs after the bar's own handling of a tap.
  static PexaBottomNavigation* bottomNavigation(QWidget* context, std::function<void(int index)> onTap);

  PexaBottomNavigation(std::function<void(int index)> onTap, QWidget* parent);
  ~PexaBottomNavigation() override;

  int currentIndex() const { return _currentIndex; }
  QString label(int index) const;
  // A tap on tab `index` (also any other index, which only raises the about panel).
  void tap(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QRect tabRect(int index) const;
  void refresh();

  std::function<void(int index)> _onTap;
  int _currentIndex = 0;

  Q_DISABLE_COPY_MOVE(PexaBottomNavigation)
};
