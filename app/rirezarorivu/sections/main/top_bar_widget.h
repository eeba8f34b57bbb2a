#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "ad/ad_engine.h"
#include "pexa_navigation_type.h"
#include "top_bar_handler_type.h"

class NavigatorNotifier;
class NewVornicOnOff;
class TopBarDeviceIconsWidget;
class TopBarNotificationBtn;
class TopBarSearchBar;
class TopBarViewModel;
class WindowsTopBar;

namespace vn::toolkit {
class Timer;
}

// "TopBarHandlerType." followed by the member's name.
QString topBarHandlerTypeName(TopBarHandlerType type);

// The strip across the top of the main window's content: the host-list icons at the left, the
// search bar with its ad and the "Classic" switch in the middle, the network settings and
// notification buttons and the caption buttons at the right. Its empty area drags the window, and
// a double tap on it maximises or restores the frameless window.
class TopBarWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 56;
  static constexpr int kVerticalPadding = 12;
  static constexpr int kSwitchGap = 8;
  static constexpr int kSwitchWidth = 56;
  static constexpr int kGroupRight = 104;
  static constexpr int kGroupRightInternational = 72;
  static constexpr int kCaptionRight = 8;
  static constexpr int kNetworkGap = 8;
  static constexpr qint64 kDoubleTapMs = 300;
  static constexpr qint64 kAdStartDelayMs = 10'000;

  struct Options {
    // None counts as the rail.
    std::optional<PexaNavigationType> navigationType;
    std::function<void(TopBarHandlerType type, const QString& text)> onHandler;
    bool showSearchBar = true;
    bool showSwitchButton = true;
    bool showNotificationGroup = true;
    bool showDeviceListIcons = false;
    // None: the one of the engine's provider scope.
    TopBarViewModel* viewModel = nullptr;
  };

  // The search bar's width and the switch's right margin for an available width.
  struct Widths {
    int searchBar = 528;
    int switchMargin = 0;
  };
  static Widths widthsFor(int available, bool showSwitchButton, bool showNotificationGroup, bool international);

  explicit TopBarWidget(Options options, QWidget* parent = nullptr);
  ~TopBarWidget() override;

  // A rebuild with other switches; the state (ad timer, subscription, last tap) stays.
  void setOptions(Options options);
  const Options& options() const { return _options; }
  Widths widths() const { return _widths; }
  TopBarViewModel* viewModel() const;

  TopBarSearchBar* searchBar() const { return _searchBar; }
  QWidget* searchPlaceholder() const { return _searchPlaceholder; }
  NewVornicOnOff* switchButton() const { return _switch; }
  QWidget* networkSettingsButton() const { return _network; }
  TopBarNotificationBtn* notificationButton() const { return _notification; }
  QWidget* notificationGroup() const { return _group; }
  WindowsTopBar* captionButtons() const { return _caption; }
  TopBarDeviceIconsWidget* deviceIcons() const { return _deviceIcons; }
  bool adTimerRunning() const;

  void onDoubleTap();
  // The switch's callback: the feedback page, then the download of the classic client.
  QCoro::Task<> onSwitchTap();

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void initAdData();
  void onAdEvent(bool logined);
  void rebuild();
  // Every element made again: they make their texts and colours as they are built.
  void rebuildForLook();
  void relayout();
  bool isLoginDestination() const;
  void handle(TopBarHandlerType type);

  Options _options;
  QPointer<TopBarViewModel> _viewModel;
  QPointer<NavigatorNotifier> _notifier;
  Widths _widths;
  bool _builtForLogin = false;
  // An empty text controller: the bar has no field, so every action carries "".
  QString _text;
  std::unique_ptr<AdverListenMgr::Subscription> _adEventSubscription;
  std::unique_ptr<vn::toolkit::Timer> _startAdTimer;
  std::optional<qint64> _lastTapUpTime;
  std::optional<QPoint> _pressAt;
  bool _panning = false;

  TopBarDeviceIconsWidget* _deviceIcons = nullptr;
  TopBarSearchBar* _searchBar = nullptr;
  QWidget* _searchPlaceholder = nullptr;
  NewVornicOnOff* _switch = nullptr;
  QWidget* _group = nullptr;
  QWidget* _network = nullptr;
  TopBarNotificationBtn* _notification = nullptr;
  WindowsTopBar* _caption = nullptr;

  Q_DISABLE_COPY_MOVE(TopBarWidget)
};
