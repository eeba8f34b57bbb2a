#include "web_tab_page.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "base_webview_event_handler.h"
#include "notice/loading_widget.h"
#include "pexa_router.h"
#include "rire_dedodir_webview.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "web_channel_handle.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QWidget* centred(QWidget* inner, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(inner, 0, Qt::AlignCenter);
  return box;
}

}  // namespace

WebTabPage::WebTabPage(QString webViewId, DestinationHandlerType type, QString visibilityKey, QWidget* parent)
    : QWidget(parent), _base(std::make_unique<PageBaseState>(std::move(webViewId))), _type(type),
      _visibilityKey(std::move(visibilityKey)) {
  _stack = new QStackedLayout(this);
  _stack->setContentsMargins(0, 0, 0, 0);
  _stack->setStackingMode(QStackedLayout::StackOne);
}

WebTabPage::~WebTabPage() { endPage(); }

void WebTabPage::startPage() {
  if (_started) return;
  _started = true;
  _base->start(true);
  _base->languageChanged = [this] { onLanguageChanged(); };
  connect(_base.get(), &BaseState::rebuildRequested, this, &WebTabPage::build);
  build();
}

void WebTabPage::endPage() {
  if (!_started) return;
  _started = false;
  _alive.reset();
  _base->languageChanged = nullptr;
  _base->end();
}

void WebTabPage::build() {
  const QPointer<WebTabPage> self(this);
  BaseState::TabLifecycle lifecycle;
  lifecycle.onActivated = [self] {
    if (self) self->onTabActivated();
  };
  QWidget* content = _base->buildWithTabLifecycle(
      this, [self](QWidget*, bool becameActive) -> QWidget* { return self ? self->buildActive(becameActive) : nullptr; },
      _type, lifecycle);
  show(content);
}

QWidget* WebTabPage::buildActive(bool becameActive) {
  if (!becameActive && _shown && _shown->objectName() != u"baseStateEmptyBox"_s) return _shown;
  const int generation = ++_generation;
  if (_waiting) _waiting->deleteLater();
  _waiting = makeWaitingDisplay();
  // After this build has shown the waiting display, which the view then replaces.
  const QPointer<WebTabPage> self(this);
  QTimer::singleShot(0, this, [self, generation] {
    if (!self || generation != self->_generation) return;
    QCoro::Task<> creating = self->createView(generation);
    Q_UNUSED(creating);
  });
  return _waiting;
}

QWidget* WebTabPage::makeWaitingDisplay() {
  auto* spinner = new LoadingWidget;
  spinner->setObjectName(u"webTabSpinner"_s);
  QWidget* box = centred(spinner, this);
  box->setObjectName(u"webTabWaiting"_s);
  return box;
}

QCoro::Task<> WebTabPage::createView(int generation) {
  const std::weak_ptr<bool> alive = _alive;
  QString address;
  QString failure;
  try {
    QCoro::Task<QString> building = optionAddress();
    address = co_await std::move(building);
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (alive.expired() || generation != _generation || !_base->isTabActive()) co_return;
  if (!failure.isEmpty()) {
    auto* label = new QLabel(u"Error: "_s + failure);
    label->setObjectName(u"webTabError"_s);
    show(centred(label, this));
    co_return;
  }
  if (address.isEmpty()) {
    auto* label = new QLabel(u"No data available"_s);
    label->setObjectName(u"webTabNoData"_s);
    show(centred(label, this));
    co_return;
  }
  WebviewOptionUtils::Named named;
  named.onControllerCreated = [this, alive](std::shared_ptr<RireDedOdir2Controller> controller) {
    if (!alive.expired()) _base->setController(std::move(controller));
  };
  named.channels = {WebviewOptionUtils::buildWebChannel([this, alive](const QJsonObject& message, const QUrl&) {
    if (alive.expired()) return;
    QPointer<WebTabPage> self(this);
    WebChannelHandle::handleWebChannelEvent(
        message, QString(),
        [self] {
          if (self) self->closeWebView();
        },
        [self, message](const QString& event) {
          if (self) self->onPageMessage(event, message);
        });
  })};
  customizeOption(named);
  IWebviewPlatform* view =
      RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, address, std::move(named)), this);
  view->setObjectName(_visibilityKey);
  ++_viewsCreated;
  _base->setWebview(view);
  show(view);
  Q_EMIT webviewCreated();
}

WebviewEventHandlerFactory WebTabPage::eventHandlerWith(std::function<void(const QUrl& url)> onFinish) {
  const std::weak_ptr<bool> alive = _alive;
  const QPointer<WebTabPage> self(this);
  const WebviewEventHandlerFactory standard =
      baseWebviewEventHandlerFactory([self, alive, onFinish = std::move(onFinish)](const QUrl& url) {
        if (onFinish) onFinish(url);
        if (self && !alive.expired()) Q_EMIT self->pageFinished();
      });
  return [this, alive, standard](const std::shared_ptr<RireDedOdir2Controller>& controller) {
    if (!alive.expired()) _base->setController(controller);
    return standard(controller);
  };
}

void WebTabPage::show(QWidget* content) {
  if (content == nullptr) return;
  if (_stack->indexOf(content) < 0) _stack->addWidget(content);
  _stack->setCurrentWidget(content);
  // What no longer shows goes (the released web view is the base's to delete).
  if (_shown && _shown != content && _shown != _base->webview() && _shown->objectName() != u"baseStateEmptyBox"_s) {
    QWidget* old = _shown;
    _stack->removeWidget(old);
    if (old == _waiting) _waiting.clear();
    old->deleteLater();
  }
  _shown = content;
}

bool WebTabPage::loadIntoController(const QString& url) {
  const std::shared_ptr<WebViewController> current = _base->controller();
  if (!current) return false;
  try {
    current->loadUrl(url);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool WebTabPage::reloadController() {
  const std::shared_ptr<WebViewController> current = _base->controller();
  if (!current) return false;
  try {
    current->reload();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void WebTabPage::closeWebView() { PexaRouter::pop(this); }
