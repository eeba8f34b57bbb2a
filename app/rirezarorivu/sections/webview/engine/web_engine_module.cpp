// The browser engine behind the app's web views, built as a module the app opens on its first web
// view (see web_engine_port.h). It uses Qt and nothing of the app.
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QWheelEvent>
#include <QtWebChannel/QWebChannel>
#include <QtWebEngineCore/QWebEngineCertificateError>
#include <QtWebEngineCore/QWebEngineCookieStore>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineWidgets/QWebEngineView>

#include <memory>

#include "web_channel_bridge.h"
#include "web_engine_port.h"
#include "webview_error_status.h"

using namespace Qt::Literals::StringLiterals;

// The engine's own start routine (exported, without a public header). Linked into a program it
// runs before the application object exists; opened later, as here, it is run by hand before the
// engine's first profile: it makes the global shared GL context the engine composes its pages
// with, and without which the engine's first page crashes.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}  // namespace QtWebEngineCore

namespace vn::web_engine {

namespace {

// The app's side reads the engine's numbers through these.
static_assert(int(LoadStatus::started) == QWebEngineLoadingInfo::LoadStartedStatus);
static_assert(int(LoadStatus::stopped) == QWebEngineLoadingInfo::LoadStoppedStatus);
static_assert(int(LoadStatus::succeeded) == QWebEngineLoadingInfo::LoadSucceededStatus);
static_assert(int(LoadStatus::failed) == QWebEngineLoadingInfo::LoadFailedStatus);
// Error domains leave this module as a bare int, so only these checks tie the two enums together.
// If Qt renumbered one, the build would stop here instead of, say, a DNS failure being read as an
// HTTP one.
static_assert(int(WebLoadErrorDomain::none) == QWebEngineLoadingInfo::NoErrorDomain);
static_assert(int(WebLoadErrorDomain::internal) == QWebEngineLoadingInfo::InternalErrorDomain);
static_assert(int(WebLoadErrorDomain::connection) == QWebEngineLoadingInfo::ConnectionErrorDomain);
static_assert(int(WebLoadErrorDomain::certificate) == QWebEngineLoadingInfo::CertificateErrorDomain);
static_assert(int(WebLoadErrorDomain::http) == QWebEngineLoadingInfo::HttpErrorDomain);
static_assert(int(WebLoadErrorDomain::ftp) == QWebEngineLoadingInfo::FtpErrorDomain);
static_assert(int(WebLoadErrorDomain::dns) == QWebEngineLoadingInfo::DnsErrorDomain);
static_assert(int(WebLoadErrorDomain::httpStatusCode) == QWebEngineLoadingInfo::HttpStatusCodeDomain);

// Navigations the page starts itself may go to the system browser instead; the app's own loads
// (typed), reloads, history moves and server redirects always stay.
class PolicyPage final : public QWebEnginePage {
 public:
  // The predicate sits behind a shared pointer and is looked up on every main-frame navigation, so
  // a function put into the shared object later takes effect without a new page. Both a null
  // pointer and an empty function mean that nothing is sent outside.
  PolicyPage(QWebEngineProfile* profile, std::shared_ptr<std::function<bool(const QUrl&)>> openOutside, QObject* parent)
      : QWebEnginePage(profile, parent), _openOutside(std::move(openOutside)) {}

 protected:
  // Returning false cancels the navigation and leaves the current document in place. Subframes are
  // let through first, so an embedded frame never reaches the predicate. A clicked link or a
  // submitted form in the main frame does: when the predicate returns true for it, the page stays
  // where it is.
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (!isMainFrame || !_openOutside || !*_openOutside) return true;
    if (type == NavigationTypeTyped || type == NavigationTypeReload || type == NavigationTypeBackForward ||
        type == NavigationTypeRedirect) {
      return true;
    }
    return !(*_openOutside)(url);
  }

 private:
  std::shared_ptr<std::function<bool(const QUrl&)>> _openOutside;
};

class EngineViews;

// Wraps one browser widget with its page and relays the page's signals to the callbacks given at
// creation. The QObject base is the context of those connections and the event filter. Until
// dispose() calls go to the page; afterwards currentPage() is null, so they do nothing or return
// empty values.
class EngineView final : public QObject, public View {
 public:
  // Only setup.events is moved out here; the body still reads the other fields of setup. The
  // widget is made without a parent, so whoever places it in a layout may become its Qt owner.
  EngineView(QWebEngineProfile* profile, ViewSetup setup) : _events(std::move(setup.events)) {
    auto* view = new QWebEngineView();
    // The page is a child of the view and is deleted with it, while the profile belongs to the
    // application and may serve other views at the same time.
    auto* page = new PolicyPage(profile, setup.openOutside, view);
    view->setPage(page);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // Text fields take the input method's composition only where the page asked for them.
    view->setAttribute(Qt::WA_InputMethodEnabled, setup.inputMethod || view->testAttribute(Qt::WA_InputMethodEnabled));
    _view = view;
    // The engine zooms on Ctrl with the wheel before the page can refuse it; the app's pages are
    // never zoomed, so the view does not pass such wheels on.
    view->installEventFilter(this);
    // Ownership runs view, page, channel, bridge, so deleting the view removes them all. The
    // bridge is registered before the channel is put on the page, so a script that connects finds
    // the object already there.
    auto* channel = new QWebChannel(page);
    channel->registerObject(setup.bridgeObject, new WebChannelBridge(
                                                    page,
                                                    [this](const QString& text, const QUrl& url) {
                                                      if (!_disposed && _events.messagePosted) _events.messagePosted(text, url);
                                                    },
                                                    channel));
    // Scripts from addDocumentCreatedScript() run in the main world too. A channel in another
    // world would be out of reach for them and for the page's own scripts.
    page->setWebChannel(channel, QWebEngineScript::MainWorld);
    // Each relay below tests the disposed flag and its own callback, since a caller may leave
    // callbacks empty.
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
      if (!_disposed && _events.urlChanged) _events.urlChanged(url);
    });
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
      if (!_disposed && _events.titleChanged) _events.titleChanged(title);
    });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
      // The status is converted by number alone, which holds because of the assertions at the top:
      // LoadFailedStatus arrives as LoadStatus::failed without a mapping table.
      if (!_disposed && _events.loadingChanged) {
        _events.loadingChanged(LoadStatus(int(info.status())), int(info.errorDomain()), info.errorCode());
      }
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
      if (!_disposed && _events.loadFinished) _events.loadFinished(ok);
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus, int) {
              if (!_disposed && _events.renderProcessTerminated) _events.renderProcessTerminated();
            });
    connect(page, &QWebEnginePage::certificateError, this,
            [this](const QWebEngineCertificateError& error) { onCertificateError(error); });
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
            [page](const QUrl& origin, QWebEnginePage::Feature feature) {
              // No decision: the page is told no.
              page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
  }

  ~EngineView() override { dispose(); }

  // Null after dispose(), and also once a Qt parent has deleted the widget.
  QWidget* widget() const override { return _view; }
  QObject* page() const override { return currentPage(); }
  QUrl url() const override { return currentPage() != nullptr ? currentPage()->url() : QUrl(); }
  // The user agent is a property of the profile, so views made with the same suffix report the
  // same text.
  QString userAgent() const override { return currentPage() != nullptr ? currentPage()->profile()->httpUserAgent() : QString(); }

  void setJavascriptCanOpenWindows(bool allowed) override {
    if (QWebEnginePage* shown = currentPage()) shown->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, allowed);
  }

  void setBackgroundColor(const QColor& color) override {
    if (QWebEnginePage* shown = currentPage()) shown->setBackgroundColor(color);
  }

  // The flag is read when a certificate error arrives, so a change affects later errors and not a
  // question that has already been handed out.
  void setIgnoreCertificateErrors(bool ignore) override {
    if (!_disposed) _ignoreCertificateErrors = ignore;
  }

  // The script runs in documents created after this call; the one being shown is not touched, so
  // add scripts before load(). Names are numbered by the scripts already present: with two in the
  // collection the next is "vn-document-created-2".
  void addDocumentCreatedScript(const QString& script) override {
    QWebEnginePage* shown = currentPage();
    if (shown == nullptr) return;
    QWebEngineScript entry;
    entry.setName(u"vn-document-created-"_s + QString::number(shown->scripts().count()));
    entry.setInjectionPoint(QWebEngineScript::DocumentCreation);
    entry.setWorldId(QWebEngineScript::MainWorld);
    entry.setRunsOnSubFrames(false);
    entry.setSourceCode(script);
    shown->scripts().insert(entry);
  }

  void load(const QUrl& url) override {
    if (QWebEnginePage* shown = currentPage()) shown->load(url);
  }

  // No base address is given, so relative links and images in the markup have nothing to resolve
  // against.
  void setHtml(const QString& html) override {
    if (QWebEnginePage* shown = currentPage()) shown->setHtml(html);
  }

  // The result normally arrives later, when the page has run the script. Without a page, done is
  // called at once, before this method returns, with an invalid QVariant, so a caller waiting for
  // an answer is not left hanging.
  void runScript(const QString& script, std::function<void(const QVariant&)> done) override {
    QWebEnginePage* shown = currentPage();
    if (shown == nullptr) {
      if (done) done(QVariant());
      return;
    }
    if (done) {
      shown->runJavaScript(script, [done](const QVariant& value) { done(value); });
    } else {
      shown->runJavaScript(script);
    }
  }

  void reload() override {
    if (QWebEnginePage* shown = currentPage()) shown->triggerAction(QWebEnginePage::Reload);
  }

  // The engine refuses to freeze a visible page, so for one the call does nothing. Hide the widget
  // first.
  void suspend() override {
    QWebEnginePage* shown = currentPage();
    if (shown != nullptr && !shown->isVisible()) shown->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
  }

  void resume() override {
    if (QWebEnginePage* shown = currentPage()) shown->setLifecycleState(QWebEnginePage::LifecycleState::Active);
  }

  // The cache belongs to the profile, so this empties it for every view with the same user-agent
  // suffix. clearCookies() reaches equally far.
  void clearCache() override {
    if (QWebEnginePage* shown = currentPage()) shown->profile()->clearHttpCache();
  }

  void clearCookies() override {
    if (QWebEnginePage* shown = currentPage()) shown->profile()->cookieStore()->deleteAllCookies();
  }

  // May be called repeatedly; the destructor calls it too. The flag is set first, so anything the
  // steps below trigger finds the view already closed. Clearing the events also releases whatever
  // the callbacks had captured.
  void dispose() override {
    if (_disposed) return;
    _disposed = true;
    _events = {};
    if (_view) {
      QWebEngineView* view = _view;
      _view.clear();
      view->disconnect(this);
      if (view->page()) view->page()->disconnect(this);
      view->hide();
      // Deferred because dispose() can be reached from one of the page's own signals; deleting the
      // widget at once would destroy the sender while it is still emitting.
      view->deleteLater();
    }
  }

 protected:
  // The engine draws in child widgets that appear after the constructor has run, and those receive
  // the wheel. The filter therefore follows each widget child as it is added, and that child's
  // children in turn. One child may be announced by both events; removing before installing leaves
  // the filter on it once.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
        child->removeEventFilter(this);
        child->installEventFilter(this);
      }
    }
    if (event->type() == QEvent::Wheel && watched != _view.data()) {
      // Returning true ends the event at the child, so the engine never sees it. The test is for
      // the Ctrl bit, so Ctrl with Shift is stopped as well, while a plain wheel scrolls as usual.
      if (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier) return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWebEnginePage* currentPage() const { return !_disposed && _view ? _view->page() : nullptr; }

  // Settles the error in one of three ways: accepted when errors are ignored, rejected when nobody
  // listens, otherwise held open and passed on as a question. The copy is needed because the
  // signal's argument is const and answering is not; copies refer to the same pending error.
  void onCertificateError(const QWebEngineCertificateError& error) {
    QWebEngineCertificateError copy = error;
    if (_ignoreCertificateErrors) {
      copy.acceptCertificate();
      return;
    }
    if (_disposed || !_events.certificateRefused) {
      copy.rejectCertificate();
      return;
    }
    // Without this the error would be settled as soon as the handler returns, before anyone could
    // answer.
    copy.defer();
    auto pending = std::make_shared<std::optional<QWebEngineCertificateError>>(copy);
    CertificateQuestion question;
    question.url = copy.url();
    question.chain = copy.certificateChain();
    // Copies of the answer function share one pending error, so the first answer counts: after
    // answer(true), answer(false) finds nothing and returns. The error is taken out before it is
    // settled, so a nested call cannot settle it again.
    question.answer = [pending](bool accept) {
      if (!pending->has_value()) return;
      QWebEngineCertificateError held = **pending;
      pending->reset();
      if (accept) {
        held.acceptCertificate();
      } else {
        held.rejectCertificate();
      }
    };
    _events.certificateRefused(std::move(question));
  }

  ViewEvents _events;
  // A QPointer, because a Qt parent may delete the widget before dispose() runs.
  QPointer<QWebEngineView> _view;
  bool _disposed = false;
  bool _ignoreCertificateErrors = false;
};

// Keeps one profile per user-agent suffix. Views with equal suffixes share cookies and cache;
// views with different ones are kept apart.
class EngineViews final : public Engine {
 public:
  std::unique_ptr<View> createView(ViewSetup setup) override {
    // The profile is fetched in a statement of its own because the next one moves setup, suffix
    // included.
    auto* shared = qobject_cast<QWebEngineProfile*>(profile(setup.userAgentSuffix));
    return std::make_unique<EngineView>(shared, std::move(setup));
  }

  // Finds or creates. The application object owns the profile and the hash merely points at it.
  // The suffix follows the engine's own user agent after a space; an empty suffix leaves that text
  // unchanged.
  QObject* profile(const QString& userAgentSuffix) override {
    if (QWebEngineProfile* existing = _profiles.value(userAgentSuffix)) return existing;
    // Off the record: no cookies, cache or history written to disk.
    auto* made = new QWebEngineProfile(qApp);
    made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    if (!userAgentSuffix.isEmpty()) made->setHttpUserAgent(made->httpUserAgent() + u" "_s + userAgentSuffix);
    _profiles.insert(userAgentSuffix, made);
    return made;
  }

  // Read from the Qt resource on the first call and kept for the life of the process. If the
  // resource cannot be opened the result is empty, and that is kept as well.
  QString channelScript() const override {
    static const QString source = [] {
      QFile file(u":/qtwebchannel/qwebchannel.js"_s);
      return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return source;
  }

 private:
  QHash<QString, QWebEngineProfile*> _profiles;
};

}  // namespace

}  // namespace vn::web_engine

WebChannelBridge::WebChannelBridge(QWebEnginePage* page, std::function<void(const QString&, const QUrl&)> onMessage,
                                   QObject* parent)
    : QObject(parent), _page(page), _onMessage(std::move(onMessage)) {}

// When the page is already gone the message is still passed on, with an empty address.
void WebChannelBridge::postMessage(const QString& message) {
  if (_onMessage) _onMessage(message, _page ? _page->url() : QUrl());
}

// C linkage keeps the symbol name plain, so it can be looked up by name in the opened module. The
// static runs its initializer once, even if first calls overlap, and every caller gets the same
// engine, which it does not own.
extern "C" Q_DECL_EXPORT vn::web_engine::Engine* vn_web_engine() {
  static vn::web_engine::EngineViews* engine = [] {
    // Does nothing when the engine was started with the program (a program that links it).
    QtWebEngineCore::initialize();
    return new vn::web_engine::EngineViews();
  }();
  return engine;
}
