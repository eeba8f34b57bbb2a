#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "login_state.h"
#include "pexa_base_page.h"
#include "pexa_router_delegate.h"
#include "shell_events.h"

class NetworkChecker;
class QVBoxLayout;

// The main window's shell at "/index": it makes the third router level, "childDelegate", with
// one page per main destination, follows the network status and the account, restores the start
// destination and builds the wide frame around the child delegate.
//
// The frame is not this page's: the wide frame's owner installs its builder
// (setLandFrameBuilder) and the frame reads what it needs through frameParams(), rebuilding on
// frameParamsChanged(). Without one the page shows the child delegate under the exception slot.
// The destination pages come from their owners the same way (setPageBuilder); a route without
// one shows VNUnknownPage.
class IndexPage final : public QWidget {
  Q_OBJECT

 public:
  // Page index (NavigatorNotifier::pageIndex) and the landscape flag.
  using PagePredicate = std::function<bool(int pageIndex, bool isLandscape)>;

  // What the wide frame is given. The predicates and callbacks stay valid while the page lives.
  struct FrameParams {
    std::function<QCoro::Task<>()> onLoadAccountInfo;
    // Empty while an account is signed in.
    std::function<void(QWidget* context, bool flag)> onRequestSignIn;
    PagePredicate showSearchBar;
    PagePredicate showDeviceListIcons;
    PagePredicate showSwitchButton;
    PagePredicate showTopBar;
    PagePredicate noTopBarPlaceholder;
    bool isDataReady = true;
    ExceptionEventType exceptionType = ExceptionEventType::none;
  };

  using FrameBuilder = std::function<QWidget*(IndexPage& page, QWidget* parent)>;
  using PageBuilder = std::function<QWidget*(IndexPage& page, QWidget* parent)>;

  // The child pages registered at initialisation (projection included) and the four added on the
  // first wide build while signed in.
  static constexpr int kInitialRouteCount = 7;
  static constexpr qint64 kBackPressWindowMs = 1500;
  static QStringList initialRoutes();
  static QStringList signedInRoutes();

  explicit IndexPage(QWidget* parent = nullptr);
  ~IndexPage() override;

  static void setLandFrameBuilder(FrameBuilder builder);
  // The narrow frame, built instead of the wide one while the layout flag says portrait.
  static void setPortraitFrameBuilder(FrameBuilder builder);
  static void setPageBuilder(const QString& route, PageBuilder builder);
  static void clearBuildersForTest();

  PexaRouterDelegate* childDelegate() const { return _childDelegate; }
  // The callbacks hold the page weakly: called after it went they do nothing.
  FrameParams frameParams();
  ExceptionEventType exceptionType() const { return _exceptionType; }
  bool isLoading() const { return _loading; }
  // The frame shown once loading ended; none before.
  QWidget* frame() const { return _frame; }

  // The network exception shown by the frames; also the handler of "exception-request".
  void updateExceptionEvent(const ExceptionEvent& event);
  QCoro::Task<> getInfoData();
  // Asks for the sign-in page (HomeWidget's and, signed out, the frame's sign-in callback).
  void changeVerifyLogin(QWidget* context, bool flag = false);
  // The account manager's callback: a failed sign-in sends the user home.
  void accountMgrStateModify(LoginState state);
  // A system back press; true when the page handled it (the exit hint or the exit).
  bool onBackPressed();

  bool _showTopBar(int pageIndex, bool isLandscape) const;
  bool _showDeviceListIcons(int pageIndex, bool isLandscape) const;
  bool _showSwitchButton(int pageIndex, bool isLandscape) const;
  bool _showSearchBar(int pageIndex, bool isLandscape) const;
  bool _noTopBarPlaceholder(int pageIndex, bool isLandscape) const;

 Q_SIGNALS:
  // The values of frameParams() may have changed (the page "rebuilt").
  void frameParamsChanged();

 protected:
  // QWidget
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void _initData();
  void _createChildDelegate();
  void _initOrientation();
  QCoro::Task<> _loadNavigationType();
  void _onNetworkStatusChanged();
  QCoro::Task<> _handleOnlineStatus(ExceptionEvent event);
  void _serviceSyncComplete();
  void rebuild();
  void _buildLand(bool signedIn);
  void buildUsbIpHelperPage();
  bool isChildCurrent(const QString& route) const;
  PexaPagePtr makePage(const QString& route);

  std::optional<qint64> _lastBackPressTime;
  int _initialRouteCount = kInitialRouteCount;
  bool _isDataReady = false;
  ExceptionEventType _exceptionType = ExceptionEventType::none;
  QPointer<NetworkChecker> _networkChecker;
  bool _loading = false;
  QPointer<PexaRouterDelegate> _childDelegate;
  QPointer<QWidget> _frame;
  QVBoxLayout* _layout = nullptr;

  Q_DISABLE_COPY_MOVE(IndexPage)
};
