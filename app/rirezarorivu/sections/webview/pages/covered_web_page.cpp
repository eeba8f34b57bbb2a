/*
 * Waits for an address, builds a web view for it and hides that view under a spinner until the
 * page is ready to be seen. start launches build, whose event handler sets the controller and, a
 * short delay after the page reports in, calls setLoaded to reveal the view. Messages from the
 * page go to close, to the owner's onMessage or to the common dispatcher. The callbacks check both
 * a QPointer and _alive, since they can fire while the page is being destroyed.
 */
#include "covered_web_page.h"

#include <QtWidgets/QGraphicsOpacityEffect>

#include "base_state.h"
#include "base_webview_event_handler.h"
#include "notice/loading_widget.h"
#include "pexa_router.h"
#include "rire_dedodir_webview.h"
#include "time_source.h"
#include "web/web_view_controller.h"
#include "web_channel_handle.h"
#include "web_tab_page.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

CoveredWebPage::CoveredWebPage(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _base(std::make_unique<PageBaseState>(_options.webViewId)),
      _delayed(std::make_unique<CancellableDelayed>()) {
  setObjectName(u"coveredWebPage"_s);
  _spinner = new LoadingWidget(this);
  _spinner->setObjectName(u"coveredWebPageSpinner"_s);
  _base->start(true);
  _base->languageChanged = [this] {
    if (_options.onLanguage) _options.onLanguage();
  };
  layoutChildren();
}

CoveredWebPage::~CoveredWebPage() {
  // Expired before the delay is cancelled, so a waiter that resumes because of it does not reveal
  // the view.
  _alive.reset();
  _delayed->cancel();
  _base->end();
}

std::shared_ptr<WebViewController> CoveredWebPage::controller() const { return _base->controller(); }

QWidget* CoveredWebPage::webview() const { return _view; }

void CoveredWebPage::start(QCoro::Task<QString> address) {
  // Dropping the task does not stop it; a QCoro coroutine runs on by itself.
  QCoro::Task<> building = build(std::move(address));
  Q_UNUSED(building);
}

QCoro::Task<> CoveredWebPage::build(QCoro::Task<QString> address) {
  const std::weak_ptr<bool> alive = _alive;
  const QString url = co_await std::move(address);
  if (alive.expired() || url.isEmpty()) co_return;
  const QPointer<CoveredWebPage> self(this);
  WebviewOptionUtils::Named named;
  named.requestInterceptors = _options.requestInterceptors;
  // Stores the controller first, then builds the common handler and applies it to that controller
  // at once.
  named.eventHandler = [self, alive](const std::shared_ptr<RireDedOdir2Controller>& controller) {
    if (self && !alive.expired()) self->_base->setController(controller);
    return baseWebviewEventHandlerFactory([self, alive](const QUrl&) {
      if (!self || alive.expired()) return;
      // Page and alive are passed as parameters so that they live in the coroutine's frame; the
      // lambda itself is gone once it first suspends.
      [](QPointer<CoveredWebPage> page, std::weak_ptr<bool> alive) -> QCoro::Task<> {
        QCoro::Task<> waiting = page->_delayed->delayed();
        co_await std::move(waiting);
        if (page && !alive.expired()) page->setLoaded(true);
      }(self, alive);
    })(controller);
  };
  named.channels = {WebviewOptionUtils::buildWebChannel([self, alive](const QJsonObject& message, const QUrl&) {
    if (!self || alive.expired()) return;
    WebChannelHandle::handleWebChannelEvent(
        message, QString(),
        [self] {
          if (self) self->close();
        },
        [self, message](const QString& event) {
          if (!self) return;
          if (self->_options.onMessage) {
            self->_options.onMessage(event, message);
          } else {
            webChannelEventHandler(message, self->controller(), self.data());
          }
        });
  })};
  IWebviewPlatform* view = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, url, std::move(named)), this);
  view->setObjectName(_options.visibilityKey);
  _view = view;
  _base->setWebview(view);
  if (_options.covered) {
    // The view is made transparent, not hidden; setLoaded later finds this effect and raises its
    // opacity.
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(0.0);
    view->setGraphicsEffect(effect);
    _spinner->raise();
  } else {
    _spinner->hide();
  }
  // A child added to a parent already on screen stays hidden until it is shown explicitly.
  view->show();
  layoutChildren();
}

void CoveredWebPage::setLoaded(bool loaded) {
  _loaded = loaded;
  // An uncovered page shows the spinner only while it has no view, so setLoaded(false) does not
  // bring it back later.
  _spinner->setVisible(!loaded && (_options.covered || !_view));
  if (_view) {
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_view->graphicsEffect())) {
      effect->setOpacity(loaded ? 1.0 : 0.0);
    }
  }
}

void CoveredWebPage::close() {
  if (_options.onClose) {
    // A copy, because the callback may destroy this page and its options while it runs.
    const std::function<void()> closing = _options.onClose;
    closing();
    return;
  }
  PexaRouter::pop(this);
}

void CoveredWebPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutChildren();
}

void CoveredWebPage::layoutChildren() {
  if (_view) _view->setGeometry(rect());
  const QSize spin = _spinner->sizeHint();
  // Centres the spinner at its preferred size: 40 by 40 in a page of 400 by 300 starts at 179,
  // 129, as QRect puts the centre at 199, 149.
  _spinner->setGeometry(QRect(rect().center() - QPoint(spin.width() / 2, spin.height() / 2), spin));
}
