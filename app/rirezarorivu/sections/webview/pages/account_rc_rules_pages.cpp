/*
 * Shows one web page in three frames: a sub-window, a handset page and a compact settings page.
 * All start from the same page address and differ in where the user id and token join it. The
 * sub-window signs the address itself and does so again on a language or theme change, the handset
 * page leaves the joining to its view's parseUrl option, and the settings page uses a request
 * interceptor. The sub-window and handset page show a spinner until their address is ready, then
 * check that they still exist before replacing it.
 */
#include "account_rc_rules_pages.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "app_setup_page.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_create_manager_for_web.h"
#include "base_webview_event_handler.h"
#include "covered_web_page.h"
#include "l10n.h"
#include "multiwindow_web_windows.h"
#include "notice/loading_widget.h"
#include "pexa_router.h"
#include "pexa_theme.h"
#include "pexa_theme_mode.h"
#include "pexa_web_page_container.h"
#include "provider_scope.h"
#include "rire_dedodir_webview.h"
#include "sub_window_store.h"
#include "sub_window_will_close.h"
#include "theme_mode_value.h"
#include "theme_web_provider.h"
#include "web/rire_ded_odir.h"
#include "web/web_view_controller.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_tab_page.h"
#include "web_tab_page_services.h"
#include "web_view_utils.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;
using web_pages::clientIdNow;
using web_pages::fireAndForget;

namespace {


// The result begins with "&", so it must follow an address that already has a query: "42" and
// "abc" give "&userid=42&token=abc".
QString identity(const QString& userId, const QString& token) {
  return u"&userid="_s + userId + u"&token="_s + token;
}

// Uses the user id known in this process and does not ask the main window, unlike currentUserId().
// Without one the parameter stays, with an empty value.
QString identity(const QString& token) {
  const WebPageServices& services = WebPageServices::instance();
  return identity(services.userid ? services.userid() : QString(), token);
}

// The records window is a sub-window engine of its own, which holds no signed-in account: there
// the main window tells the user id.
QCoro::Task<QString> currentUserId() {
  const WebPageServices& services = WebPageServices::instance();
  QString id = services.userid ? services.userid() : QString();
  if (id.isEmpty()) {
    QCoro::Task<QString> asking = SubWindowStore::share().getUserId();
    id = co_await std::move(asking);
  }
  co_return id;
}

// Returns the stored token without checking or refreshing it; empty when no token service is set.
QCoro::Task<QString> currentToken() {
  const WebPageServices& services = WebPageServices::instance();
  if (!services.accessToken) co_return QString();
  QCoro::Task<QString> reading = services.accessToken();
  QString token = co_await std::move(reading);
  co_return token;
}

}  // namespace

namespace AccountRcRules {

QString pageUrl() { return WebPageHosts::webConsoleOrigin() + QString::fromUtf16(kPagePath); }

// The theme is taken by value because the caller's own value may change while the steps below are
// suspended. The identity is appended last, as it needs the query that the common parameters
// bring.
QCoro::Task<QString> signedUrl(QString theme) {
  QCoro::Task<QString> common = WebViewUtils::getCommonUrlAsync(pageUrl(), nullptr, theme);
  const QString address = co_await std::move(common);
  QCoro::Task<QString> reading = currentToken();
  const QString token = co_await std::move(reading);
  QCoro::Task<QString> asking = currentUserId();
  const QString userId = co_await std::move(asking);
  co_return address + identity(userId, token);
}

}  // namespace AccountRcRules

// ---- the records sub-window -------------------------------------------------------------------

AccountRcRulesWebWidget::AccountRcRulesWebWidget(std::function<void()> closeWindow, QWidget* parent)
    : QWidget(parent), _closeWindow(std::move(closeWindow)), _base(std::make_unique<PageBaseState>(QString())) {
  setObjectName(u"accountRcRulesWebWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* spinner = new LoadingWidget;
  spinner->setObjectName(u"accountRcRulesSpinner"_s);
  layout->addWidget(spinner, 0, Qt::AlignCenter);
  _base->start(true);
  // The callbacks below are held by objects outside this widget's control, so they go through a
  // guarded pointer and do nothing once the widget is deleted.
  const QPointer<AccountRcRulesWebWidget> self(this);
  _base->languageChanged = [self] {
    if (self) fireAndForget(self->reload());
  };
  _themeValue = WebViewUtils::getThemeValue(parent != nullptr ? parent : nullptr);
  if (PexaTheme* theme = PexaTheme::current()) {
    // The connection is kept so that dispose() can cut it while the widget itself still exists.
    _themeConnection = connect(&theme->modeChangeNotifier(), &ThemeModeValue::changed, this, [self](PexaThemeMode mode) {
      if (!self) return;
      self->_themeValue = PexaThemeModes::modeName(mode);
      fireAndForget(self->reload());
    });
  }
  // A second source of the theme, present only when a provider is in scope. Whichever source
  // signals last sets the value; a provider without a mode name counts as "light".
  _themeProvider = ProviderScope::maybeRead<ThemeWebProvider>();
  if (_themeProvider) {
    connect(_themeProvider, &ThemeWebProvider::changed, this, [self] {
      if (!self || !self->_themeProvider) return;
      self->_themeValue = self->_themeProvider->themeModeName().value_or(u"light"_s);
      fireAndForget(self->reload());
    });
  }
  // dispose() removes this listener by the same method name and target, so the two places must
  // change together.
  AppSubWindowsListenerManager::share().addMethodListener(
      u"logout"_s,
      syncWindowMethod([self](const QCborMap&) {
        if (self) self->onLogout();
        return QCborValue();
      }),
      QString::fromUtf16(kLogoutTarget));
  // Comes last because the coroutine starts running at once, up to its first suspension, and
  // already reads the theme value set above.
  fireAndForget(build());
}

AccountRcRulesWebWidget::~AccountRcRulesWebWidget() { dispose(); }

// Reached from the destructor, from the window's closing and from a logout, so later calls return
// at once. Dropping _alive makes the weak copies held by build() and reload() expire. Those stop
// after their await even when the widget is disposed but not yet deleted, which a QPointer could
// not tell them.
void AccountRcRulesWebWidget::dispose() {
  if (_disposed) return;
  _disposed = true;
  _alive.reset();
  AppSubWindowsListenerManager::share().removeMethodListener(u"logout"_s, QString::fromUtf16(kLogoutTarget));
  disconnect(_themeConnection);
  if (_themeProvider) disconnect(_themeProvider, nullptr, this, nullptr);
  _base->languageChanged = nullptr;
  _base->end();
}

std::shared_ptr<WebViewController> AccountRcRulesWebWidget::controller() const { return _base->controller(); }

QWidget* AccountRcRulesWebWidget::webview() const { return _view; }

QString AccountRcRulesWebWidget::noContextMenuScript() {
  return u"document.addEventListener('contextmenu', function (e) { e.preventDefault(); });"_s;
}

// The wheel listener is registered as not passive because browsers may treat wheel listeners on
// the document as passive, and preventDefault() has no effect in those.
QString AccountRcRulesWebWidget::noZoomScript() {
  return uR"JS((function () {
  document.addEventListener('wheel', function (e) {
    if ((e.ctrlKey && e.wheelDelta) || e.detail) e.preventDefault();
  }, { passive: false });
  document.addEventListener('keydown', function (e) {
    var codes = [61, 107, 173, 109, 187, 189];
    if ((e.ctrlKey || e.metaKey) && codes.indexOf(e.keyCode) >= 0) e.preventDefault();
  });
})();)JS"_s;
}

// Signs the address, creates the view and puts it in the spinner's place. The weak handle is taken
// before the await, since afterwards the widget may be gone and no member may be touched until the
// handle has been tested.
QCoro::Task<> AccountRcRulesWebWidget::build() {
  const std::weak_ptr<bool> alive = _alive;
  QCoro::Task<QString> building = AccountRcRules::signedUrl(_themeValue);
  const QString url = co_await std::move(building);
  if (alive.expired()) co_return;
  _currentUrl = url;
  const QPointer<AccountRcRulesWebWidget> self(this);
  WebviewOptionUtils::Named named;
  named.onControllerCreated = [self, alive](std::shared_ptr<RireDedOdir2Controller> controller) {
    if (!self || alive.expired()) return;
    self->_base->setController(controller);
    const std::weak_ptr<RireDedOdir2Controller> weak = controller;
    // The timer has the widget as its context, so deleting the widget cancels it. It holds the
    // controller weakly so that the wait does not prolong the controller's life.
    QTimer::singleShot(500, self, [weak] {
      if (const std::shared_ptr<RireDedOdir2Controller> shown = weak.lock()) {
        fireAndForget(shown->runJavascript(noContextMenuScript()));
        fireAndForget(shown->runJavascript(noZoomScript()));
      }
    });
  };
  IWebviewPlatform* view = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, url, std::move(named)));
  view->setObjectName(u"accountRcRules"_s);
  _view = view;
  _base->setWebview(view);
  auto* guard = new SubWindowWillClose(view, [self] {
    if (!self) return;
    // Copied to a local first: calling it may destroy this widget, and the member function object
    // with it.
    const std::function<void()> closing = self->_closeWindow;
    self->dispose();
    if (closing) closing();
  });
  QLayout* column = layout();
  // takeAt() hands over the layout item but not the widget it refers to, so the two are deleted
  // separately. Emptying the layout first leaves the guard, with the view inside, as its only
  // content.
  while (QLayoutItem* item = column->takeAt(0)) {
    if (QWidget* old = item->widget()) old->deleteLater();
    delete item;
  }
  column->addWidget(guard);
}

// Signs the address again with the present theme and loads it into the existing controller, so the
// view itself is kept.
QCoro::Task<> AccountRcRulesWebWidget::reload() {
  const std::weak_ptr<bool> alive = _alive;
  QCoro::Task<QString> building = AccountRcRules::signedUrl(_themeValue);
  const QString url = co_await std::move(building);
  if (alive.expired()) co_return;
  _currentUrl = url;
  if (const std::shared_ptr<WebViewController> current = _base->controller()) current->loadUrl(url);
}

void AccountRcRulesWebWidget::onLogout() {
  // Listeners are cut before the window is asked to close, so the dispose() calls that closing
  // brings find nothing left to do.
  dispose();
  fireAndForget(AppWindowCreateManagerForWeb::closeWebAccountRcRulesWindow());
}

// ---- the handset page -----------------------------------------------------------------------

AccountRcRulesH5Widget::AccountRcRulesH5Widget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"accountRcRulesH5Widget"_s);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* spinner = new LoadingWidget;
  spinner->setObjectName(u"accountRcRulesSpinner"_s);
  column->addWidget(spinner, 0, Qt::AlignCenter);
  const QPointer<QWidget> self(this);
  auto* container = new PexaWebPageContainer(true, l10n().accountCtrledRules(), body, [self] {
    if (self) PexaRouter::pop(self.data());
  }, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(container);
  // The kit's web view composes the signed-in address from the page and its token.
  [](QPointer<QWidget> body) -> QCoro::Task<> {
    // The lambda captures nothing and receives the body as a parameter. Parameters are copied into
    // the coroutine's frame, while captures would vanish with the temporary lambda at the end of
    // the statement, before the await resumes.
    QCoro::Task<QString> common = WebViewUtils::getCommonUrlAsync(AccountRcRules::pageUrl());
    const QString url = co_await std::move(common);
    // The page may have been popped while the address was being composed.
    if (!body) co_return;
    RireDedOdir::Options options;
    options.callTokenFunc = []() -> QCoro::Task<QString> { return currentToken(); };
    // A QString, not the builder of one: the builder would outlive the temporary it joins.
    options.parseUrl = [](const QString& address, const QString& token) -> QString {
      return address + identity(token);
    };
    auto* view = new RireDedOdir(url, std::move(options));
    view->setObjectName(u"accountRcRulesH5"_s);
    QLayout* column = body->layout();
    while (QLayoutItem* item = column->takeAt(0)) {
      if (QWidget* old = item->widget()) old->deleteLater();
      delete item;
    }
    column->addWidget(view);
  }(body);
}

// ---- the compact settings page ----------------------------------------------------------------

AppAccountRcRulesWidget::AppAccountRcRulesWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"appAccountRcRulesWidget"_s);
  CoveredWebPage::Options options;
  options.visibilityKey = u"appAccountRcRules"_s;
  options.requestInterceptors = {&AppAccountRcRulesWidget::deviceGrantStateInterceptor};
  _page = new CoveredWebPage(std::move(options));
  AppSetupPageWidget::Options frame;
  frame.body = _page;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new AppSetupPageWidget(std::move(frame), this));
  // Hands over a task for the address without user id or token; the interceptor registered above
  // adds those.
  _page->start(WebViewUtils::getCommonUrlAsync(AccountRcRules::pageUrl()));
}

// An address on a token host gets the user id, the token and "platform=mobile" after its common
// parameters; any other gets the common parameters alone. The headers are passed through
// unchanged, so here the token travels in the address only.
QCoro::Task<RequestContext> AppAccountRcRulesWidget::deviceGrantStateInterceptor(QString url,
                                                                                 QHash<QString, QString> headers) {
  QString signedUrl = WebViewUtils::getCommonUrl(url);
  if (WebPageHosts::isTokenHost(url)) {
    QCoro::Task<QString> reading = webTabToken();
    const QString token = co_await std::move(reading);
    signedUrl += identity(token) + u"&platform=mobile"_s;
  }
  co_return RequestContext{signedUrl, std::move(headers)};
}

// Has to run before a records window asks for its page. The window becomes the widget's parent and
// so owns it, while the closing callback holds the window weakly, because it may be called when
// the window has already gone.
void installAccountRcRulesWindowPage() {
  MultiwindowAccountRcRules::setPageFactory([](MultiwindowAccountRcRules* window) -> QWidget* {
    const QPointer<MultiwindowAccountRcRules> frame(window);
    return new AccountRcRulesWebWidget(
        [frame] {
          if (frame) frame->onTitleClose();
        },
        window);
  });
}
