#pragma once

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

#include "destination_handler_type.h"
#include "index_page.h"
#include "top_bar_widget.h"

class NavigatorNotifier;
class PexaNavigationRail;
class PexaPopup;
class ExceptionSlot;
class QVBoxLayout;
class VNEventSubscription;

namespace vn::kit {
class OverlayEntry;
}

// The wide layout of the main window: the navigation rail, a one-pixel divider and the content
// area (top bar, the destination pages of the index page's child delegate, the network
// exception view) inside the side panel that holds the account panel. It selects destinations,
// serves the seven window messages through which sub-windows make the main window jump, and
// opens the host-search overlay.
class BuildLandSpace final : public QWidget {
  Q_OBJECT

 public:
  static inline const QString kEventKey = QStringLiteral("build_land_space_event");
  static inline const QString kAnalyticsPage = QStringLiteral("主界面");
  static constexpr int kAccountPanelWidth = 320;
  static constexpr double kDefaultTopBarHeight = 56;
  // The seven window messages, in registration order.
  static QStringList windowMessages();

  BuildLandSpace(IndexPage& page, QWidget* parent = nullptr);
  ~BuildLandSpace() override;

  // Makes this the index page's wide frame.
  static void install();

  // Selects a destination from the rail (its main and trailing entries) or, after the first
  // frame, automatically. Any failure inside is logged and ends the selection.
  void selectNavigation(DestinationHandlerType type, int index = 0, bool isAuto = false);
  // The rail's account tap (ignored while a network exception shows) and `navigationProfile`:
  // the account panel, or a sign-in request while signed out.
  void handleNavigationProfileTap(bool fromRail = true);
  void showSearchOverlay(int pageIndex);
  void removeSearchOverlay();

  PexaNavigationRail* rail() const { return _rail; }
  PexaPopup* popup() const { return _popup; }
  TopBarWidget* topBar() const { return _topBar; }
  QWidget* searchOverlay() const;
  bool isShowAboutPopup() const { return _isShowAboutPopup; }
  bool isShowDownloadPage() const { return _isShowDownloadPage; }
  double topBarHeight() const { return _topBarHeight; }
  bool firstFrameDone() const { return _firstFrameDone; }

 protected:
  // QWidget
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  NavigatorNotifier* notifier() const;
  void buildContent();
  void refreshFromPage();
  TopBarWidget::Options topBarOptions();
  void refreshTopBar();
  void rebuildPanel();
  // The panel's width: its content's, at least the account panel's.
  void fitPanelWidth();
  void onAboutPopupChanged();
  QCoro::Task<> onFirstFrame();
  void registerWindowMessages();
  void removeWindowMessages();
  void handleNavigation(DestinationHandlerType type, const QVariant& arguments = {});
  void clearPanelAndNotice();
  void runAction(DestinationHandlerType type);
  void jumpToBlacklist(const QString& tab);
  QCoro::Task<> handleUrlRoute(QString url, int targetSelf);
  void setAboutPopup(bool show);

  QPointer<IndexPage> _page;
  QPointer<NavigatorNotifier> _notifier;
  IndexPage::FrameParams _params;
  PexaNavigationRail* _rail = nullptr;
  PexaPopup* _popup = nullptr;
  QWidget* _content = nullptr;
  QWidget* _spacer = nullptr;
  QWidget* _pages = nullptr;
  ExceptionSlot* _exception = nullptr;
  TopBarWidget* _topBar = nullptr;
  QWidget* _panel = nullptr;
  double _topBarHeight = 0;
  std::unique_ptr<vn::kit::OverlayEntry> _searchOverlayEntry;
  bool _isShowDownloadPage = false;
  bool _isShowAboutPopup = false;
  bool _firstFrameDone = false;
  std::shared_ptr<VNEventSubscription> _eventSubscription;

  Q_DISABLE_COPY_MOVE(BuildLandSpace)
};
