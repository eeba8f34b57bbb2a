#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "destination_handler_type.h"
#include "navigation_view_model.h"
#include "shell_events.h"

class BaseState;
class InappWebLoginServiceListener;
class WechatNativeLogin;
class QStackedLayout;
class ShowGuideNotifier;
class VNEventSubscription;
class WebViewController;

namespace vn::toolkit {
class WindowController;
class Timer;
}  // namespace vn::toolkit

// The in-app web sign-in page: the account web site's sign-in page in a web view, whose page
// bridge ("WebChannel") reports sign-ins and added accounts. Hosted by the sign-in window in the
// main window and by the add-account sub-window. The bridge acts only on the main frame while it
// shows the account web host.
class InappWebLogin final : public QWidget, public IMainNavigationListener {
  Q_OBJECT

 public:
  static constexpr const char* kWebViewId = "inapp_web_login";

  // Every parameter is optional.
  struct Params {
    // Set only by the add-account sub-window.
    vn::toolkit::WindowController* windowController = nullptr;
    LoginMode mode = LoginMode::login;
    // The sign-in kind's code, passed through to the page address ("loginType").
    std::optional<QString> loginType;
    // The page address; none: the default sign-in address.
    std::optional<QString> url;
    // The page asked for the phone maker's quick sign-in: (agreed, automatic sign-in).
    std::function<void(bool agreePrivacy, bool autoLogin)> onHuaweiLogin;
    // The page reported itself loaded.
    std::function<void(std::shared_ptr<WebViewController> controller)> onPageLoaded;
    // Receives the page's close operation at start and nothing at disposal.
    std::function<void(std::function<void()> close)> registerClose;
  };

  explicit InappWebLogin(Params params, QWidget* parent = nullptr);
  ~InappWebLogin() override;

  // The host rebuilt the page with new parameters.
  void setParams(Params params);

  // The account web site's sign-in page ("auth.html#/") and registration page.
  static QString defaultLoginUrl();
  static QString registerUrl();
  static bool isRegisterSuccessUrl(const QString& url);
  // Whether `url` is on the account web host (scheme, host and port).
  static bool isAccountWebOrigin(const QUrl& url);

  LoginMode mode() const { return _mode; }
  const QString& currentUrl() const { return _currentUrl; }
  bool isPageReported() const { return _reported; }
  bool isLoadFinished() const { return _finished; }
  // The page dropped its web view (handed over to the landing page, or closing).
  bool isWebHidden() const { return _hidden; }
  bool isClosing() const { return _closing; }
  bool isRegisterSuccessCover() const { return _registerSuccessCover; }
  // The theme value the page's addresses carry ("light", "dark" or a theme mode's name).
  const QString& theme() const { return _theme; }
  // Whether the main window's navigation shows the sign-in destination (always in a sub-window).
  bool isTabActive() const { return _tabActive; }
  // The transparent strip over the page's top edge that drags the window, and its drags so far.
  QWidget* dragStrip() const { return _dragStrip; }
  int windowDragCount() const { return _windowDrags; }
  const std::shared_ptr<WebViewController>& controller() const;
  // The web view, once created.
  QWidget* webview() const;

  // One page-bridge message as the view hands it over (text and the main frame's address).
  void onChannelMessage(const QString& text, const QUrl& pageUrl);

  // Runs the add-account sub-window's close (once).
  QCoro::Task<> closeSubWindow();

  // The main window's navigation chose `type`: the page shows only for `login`.
  void callbackMainNavigatioChange(DestinationHandlerType type) override;
  // A message of the local service; only 1562 (its encryption key was initialised) counts.
  void onServiceMessage(int id);

 Q_SIGNALS:
  // A sign-in or an added account finished its handling (tests, the hosts).
  void handled(const QString& event, bool result);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Starts a task without waiting; its failures are logged under `what`.
  static void detach(QCoro::Task<> task, QString what);

  bool inSubWindow() const;
  QCoro::Task<QString> _buildUrl(QString url, bool useToken = false, std::optional<QString> token = std::nullopt);
  QCoro::Task<QString> _buildRegisterUrl();
  QCoro::Task<> start();
  void createView();
  void recreateView();
  void onControllerCreated(std::shared_ptr<WebViewController> controller);
  void onLoadFinished(const QUrl& loaded);
  void load(const QString& url);
  void dispatch(const QJsonObject& message);
  void runScript(const QString& script);
  void answer(const QString& event, const QString& json);
  void subscribe();
  void unsubscribe();
  void _closeWindows();
  void _leaveWebLogin();
  void _pushToIndexRoute(bool pop);
  void setCover(bool on);

  QCoro::Task<> _injectHistoryAccounts();
  QCoro::Task<> _handleGetHistoryAccounts();
  QCoro::Task<> sendHistoryAccounts(QString method, bool inject);
  QCoro::Task<> _handleGetClientId(QJsonObject message);
  QCoro::Task<> _handleLoginSuccess(QJsonObject message, bool redirect);
  QCoro::Task<> _handleAddSuccess(QJsonObject message, bool redirect);
  QCoro::Task<> _applyUrl(QString url);
  QCoro::Task<> _changeTheme(QString theme);
  QCoro::Task<> onLoginRequest(LoginMode mode);
  void onNetworkChange(const ExceptionEvent& event);
  // Reads what the page's fields hold, for the next finished load to fill in again; false without
  // a controller (or when it changed meanwhile).
  QCoro::Task<bool> _keepTypedFields();
  QCoro::Task<> _reloadKeepingTypedFields();
  // Theme, language, route, navigation and service listening (inapp_web_login_follow.cpp).
  void startFollowing();
  void stopFollowing();
  void afterFirstFrame();
  void showCurrent();
  void onWebLoginIn();
  void onWebLoginOut();
  QCoro::Task<> _updateUrl();
  QCoro::Task<> _onServiceIdentity();

  Params _params;
  LoginMode _mode = LoginMode::login;
  QString _currentUrl;
  QString _theme = QStringLiteral("light");
  bool _reported = false;
  bool _finished = false;
  bool _disposePending = false;
  bool _hidden = false;
  bool _closing = false;
  bool _updatePending = false;
  std::optional<QString> _pendingLoad;
  // What the user had typed into the page loaded last, until the next load has filled it in.
  QJsonArray _typedBeforeLoad;
  bool _recreatePending = false;
  bool _registerSuccessCover = false;
  std::unique_ptr<vn::toolkit::Timer> _coverTimer;
  std::unique_ptr<vn::toolkit::Timer> _injectTimer;
  BaseState* _base = nullptr;
  QStackedLayout* _layout = nullptr;
  QWidget* _empty = nullptr;
  bool _subscribed = false;
  bool _tabActive = true;
  QWidget* _dragStrip = nullptr;
  std::optional<QPoint> _dragStart;
  int _windowDrags = 0;
  std::shared_ptr<InappWebLoginServiceListener> _serviceListener;
  QList<QMetaObject::Connection> _follows;
  // The messenger's own sign-in, made after the first frame.
  QPointer<WechatNativeLogin> _wechat;
  QPointer<ShowGuideNotifier> _guideNotifier;
  QString _subscriptionKeyPrefix;
  // Guards the coroutines that outlive the page.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
