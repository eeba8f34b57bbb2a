#include "rire_dedodir_webview.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>

#include "icon/pexa_icon_fonts.h"
#include "rire_dedodir_theme_cover.h"
#include "time_source.h"
#include "vn_logger.h"
#include "web_engine_port.h"
#include "web_view_runtime_check.h"
#include "webview_controller.h"
#include "webview_environment.h"

using namespace Qt::Literals::StringLiterals;

RireDedodirWebView::RireDedodirWebView(std::shared_ptr<WebViewOption> option, QWidget* parent)
    : IWebviewPlatform(parent),
      _option(option ? std::move(option) : std::make_shared<WebViewOption>()),
      _controller(std::make_shared<RireDedOdir2Controller>(_option)),
      _current(_controller),
      _layout(new QStackedLayout(this)) {
  _layout->setContentsMargins(0, 0, 0, 0);
  // The page's own callers may still be wiring the view up: init runs from the event loop.
  QTimer::singleShot(0, this, [this] { start(); });
}

RireDedodirWebView::~RireDedodirWebView() {
  *_alive = false;
  _recreateTimer.reset();
  webview_dispose();
}

void RireDedodirWebView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  start();
}

void RireDedodirWebView::start() {
  if (_started || _disposed) return;
  _started = true;
  // The runtime check runs on the process's first web view, not at start.
  WebViewRuntimeCheck::checkOnFirstView();
  const std::shared_ptr<RireDedOdir2Controller> controller = _current;
  _initFuture = vn::kit::SharedFuture<bool>::of([](std::shared_ptr<RireDedOdir2Controller> c) -> QCoro::Task<bool> {
    co_await c->init();
    co_return true;
  }(controller));
  watch(controller, _initFuture);
}

QCoro::Task<> RireDedodirWebView::watch(std::shared_ptr<RireDedOdir2Controller> controller,
                                        vn::kit::SharedFuture<bool> future) {
  const std::weak_ptr<bool> alive = _alive;
  bool ok = true;
  try {
    co_await future.wait();
  } catch (const std::exception& error) {
    ok = false;
    VnLogger::error(u"[rire_dedodir_webview] [init] "_s + QString::fromUtf8(error.what()));
  }
  if (alive.expired() || controller != _current) co_return;
  if (ok) {
    bindCertificate(controller);
    present();
  }
  Q_EMIT initDone(ok);
}

void RireDedodirWebView::present() {
  QWidget* view = _current ? _current->view() : nullptr;
  if (view == nullptr || _layout->indexOf(view) >= 0) return;
  view->setParent(this);
  _layout->addWidget(view);
  _layout->setCurrentWidget(view);
  view->show();
  update();
}

void RireDedodirWebView::paintEvent(QPaintEvent*) {
  // The loading box, until the view covers it.
  QPainter(this).fillRect(rect(), _option->base.backgroundColor);
}

QObject* RireDedodirWebView::page() const { return _current ? _current->page() : nullptr; }

void RireDedodirWebView::bindCertificate(const std::shared_ptr<RireDedOdir2Controller>& controller) {
  if (WebviewController* webview = controller->webview()) {
    const std::weak_ptr<bool> alive = _alive;
    QPointer<RireDedodirWebView> self(this);
    webview->setCertificateErrorCallback([self, alive](QString url) -> QCoro::Task<bool> {
      if (alive.expired() || !self) co_return false;
      bool answer = co_await self->onCertificate(url);
      co_return answer;
    });
  }
}

QCoro::Task<bool> RireDedodirWebView::onCertificate(QString url) {
  const std::shared_ptr<WebViewOption> option = _option;
  if (!option->onCertificateError) co_return false;
  const std::weak_ptr<bool> alive = _alive;
  const std::function<QCoro::Task<bool>(QString)> ask = option->onCertificateError;
  const bool answer = co_await ask(url);
  if (answer) {
    option->ignoreCertificateErrors = true;
    // Once the view has its answer: a view disposed first would take the refusal with it.
    if (!alive.expired()) QTimer::singleShot(0, this, [this] { disposeAndRecreate(); });
  }
  co_return answer;
}

void RireDedodirWebView::disposeAndRecreate() {
  if (_disposed) return;
  if (_current) _current->dispose();
  _recreateTimer = vn::toolkit::singleShot(kRecreateDelayMs, [this] {
    if (_disposed) return;
    ++_recreations;
    _current = std::make_shared<RireDedOdir2Controller>(_option, true);
    const std::shared_ptr<RireDedOdir2Controller> controller = _current;
    _initFuture = vn::kit::SharedFuture<bool>::of(initNewController(controller));
    watch(controller, _initFuture);
    update();
  });
}

QCoro::Task<bool> RireDedodirWebView::initNewController(std::shared_ptr<RireDedOdir2Controller> controller) {
  co_await controller->init();
  // The HTTP cache is not cleared here: the engine's clearing has no completion and, running under
  // the reload, cuts off the rebuilt page's own requests. A load refused for its certificate left
  // nothing in the cache to clear.
  controller->clearCookies();
  const QString url = controller->option()->base.url;
  if (!url.isEmpty()) co_await controller->loadUrlAsync(url);
  co_return true;
}

void RireDedodirWebView::webview_dispose() {
  if (_disposed) return;
  _disposed = true;
  if (_current) _current->dispose();
  if (_controller && _controller != _current) _controller->dispose();
}

IWebviewPlatform* RireDedodir::createWebview(WebViewOption option, QWidget* parent) {
  return createWebview(std::make_shared<WebViewOption>(std::move(option)), parent);
}

IWebviewPlatform* RireDedodir::createWebview(std::shared_ptr<WebViewOption> option, QWidget* parent) {
  if (!option) option = std::make_shared<WebViewOption>();
  RireDedodirThemeCover::attachThemeLoadingCover(option);
  auto* view = new RireDedodirWebView(option, nullptr);
  if (RireDedodirThemeCover::coverForOption(option)) {
    auto* cover = new ThemeCoverWebview(option, view, parent);
    return cover;
  }
  view->setParent(parent);
  return view;
}

QObject* RireDedodir::profile(const QString& userAgentSuffix) {
  vn::web_engine::Engine* engine = vn::web_engine::engine();
  if (engine == nullptr) return nullptr;
  // The engine's worker threads sort the font configuration's sets while pages lay out text, and
  // registering an application font changes those sets in place with no lock: an icon painted for
  // the first time beside a loading page crashed the program. The icon font, the app's only font of
  // its own, is registered before the engine has a thread.
  PexaIconFonts::ensureLoaded();
  WebviewEnvironment::markStarted();
  return engine->profile(userAgentSuffix);
}

void RireDedodir::prepareProcess(int* argc, char** argv) { WebviewEnvironment::prepareProcess(argc, argv); }
