#include "blacklist_webview_widget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "base_state.h"
#include "blacklist_dialog_manager.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "notice/loading_widget.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "safe_setup_models.h"
#include "time_source.h"
#include "vn_event_bus.h"
#include "base_webview_event_handler.h"
#include "rire_dedodir_webview.h"
#include "web_channel_handle.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_view_utils.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<QString> BlacklistWebviewWidget::getBlacklistUrl(QString tab) {
  QString url = WebPageHosts::webConsoleOrigin() + QString::fromUtf16(kPagePath);
  if (!tab.isEmpty()) url += u"?tab="_s + tab;
  QCoro::Task<QString> common = WebViewUtils::getCommonUrlAsync(url);
  QString address = co_await std::move(common);
  co_return address;
}

QCoro::Task<RequestContext> BlacklistWebviewWidget::deviceGrantStateInterceptor(QString url,
                                                                                QHash<QString, QString> headers) {
  QString signedUrl = WebViewUtils::getCommonUrl(url);
  // The account's identity goes to the web console only.
  if (WebPageHosts::isTokenHost(url)) {
    const WebPageServices& services = WebPageServices::instance();
    QCoro::Task<QString> reading = webTabToken();
    const QString token = co_await std::move(reading);
    signedUrl += u"&userid="_s + (services.userid ? services.userid() : QString()) + u"&token="_s + token;
  }
  co_return RequestContext{signedUrl, std::move(headers)};
}

// The web console's blacklist page in the frame: the loaded mark 100 ms after each finish, the
// blacklist events subscribed at the first one.
void blacklistWebPage(BlacklistWebviewWidget& frame, const QString& tab) {
  const QPointer<BlacklistWebviewWidget> self(&frame);
  const std::weak_ptr<bool> alive = frame._alive;
  [](QPointer<BlacklistWebviewWidget> page, std::weak_ptr<bool> alive, QString tab) -> QCoro::Task<> {
    QCoro::Task<QString> building = BlacklistWebviewWidget::getBlacklistUrl(tab);
    const QString url = co_await std::move(building);
    if (!page || alive.expired()) co_return;
    WebviewOptionUtils::Named named;
    named.requestInterceptors = {&BlacklistWebviewWidget::deviceGrantStateInterceptor};
    named.eventHandler = [page, alive](const std::shared_ptr<RireDedOdir2Controller>& controller) {
      if (page && !alive.expired()) page->base().setController(controller);
      return baseWebviewEventHandlerFactory([page, alive](const QUrl&) {
        if (!page || alive.expired()) return;
        if (!page->_subscribed) {
          page->_subscribed = true;
          const QPointer<BlacklistWebviewWidget> frame = page;
          page->subscribe([frame](const SetupBlacklistEvent& event) {
            if (!frame || !frame->base().controller()) return;
            const QString tab = event.type == WebviewCommonEventType::setUrlParams && event.params ? event.params->tab
                                                                                                  : QString();
            [](QPointer<BlacklistWebviewWidget> target, QString tab) -> QCoro::Task<> {
              QCoro::Task<QString> building = BlacklistWebviewWidget::getBlacklistUrl(tab);
              const QString address = co_await std::move(building);
              if (!target || !target->base().controller()) co_return;
              target->_lastEventUrl = address;
              target->base().controller()->loadUrl(address);
            }(frame, tab);
          });
        }
        [](QPointer<BlacklistWebviewWidget> target, std::weak_ptr<bool> alive) -> QCoro::Task<> {
          QCoro::Task<> waiting = target->delayed().delayed();
          co_await std::move(waiting);
          if (target && !alive.expired()) target->setLoaded(true);
        }(page, alive);
      })(controller);
    };
    named.channels = {WebviewOptionUtils::buildWebChannel([page](const QJsonObject& message, const QUrl&) {
      if (page) webChannelEventHandler(message, page->base().controller(), page.data());
    })};
    IWebviewPlatform* view = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(page, url, std::move(named)));
    view->setObjectName(u"blacklist"_s);
    page->setWebview(view);
  }(self, alive, tab);
}

BlacklistWebviewWidget::PageBuilder& BlacklistWebviewWidget::pageBuilder() {
  static PageBuilder builder = blacklistWebPage;
  return builder;
}

BlacklistWebviewWidget::BlacklistWebviewWidget(QString tab, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), _tab(std::move(tab)), _close(std::move(onClose)),
      _base(std::make_unique<BaseState>(u"blacklist"_s)), _delayed(std::make_unique<CancellableDelayed>()) {
  setObjectName(u"blacklistWebviewWidget"_s);
  _body = new QWidget;
  _body->setObjectName(u"blacklistBody"_s);
  _body->setFixedSize(kWidth, kBodyHeight);
  _spinner = new LoadingWidget(_body);
  _spinner->setObjectName(u"blacklistSpinner"_s);
  PexaAlertDialog::Options dialog;
  dialog.context = parent;
  dialog.title = getLocalizations(parent != nullptr ? parent : this).remoteCtrlBlackList();
  dialog.showCloseButton = true;
  dialog.closeCallback = [this] { closeDialog(); };
  dialog.bodyWidget = _body;
  dialog.bodyPadding = QMargins();
  dialog.showFooter = false;
  dialog.width = kWidth;
  _dialog = new PexaAlertDialog(std::move(dialog), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_dialog);
  _base->start(true);
  if (const PageBuilder& build = pageBuilder()) build(*this, _tab);
  layoutBody();
}

BlacklistWebviewWidget::~BlacklistWebviewWidget() {
  _alive.reset();
  if (_subscription) _subscription->cancel();
  _delayed->cancel();
  _base->end();
  BlacklistDialogManager::clearDialogOpen();
}

void BlacklistWebviewWidget::show(QWidget* context, const QString& tab) {
  RouterDialog::DialogOptions options;
  options.barrierColor = QColor(0, 0, 0, 0x66);
  auto builder = [tab](QWidget* parent) -> QWidget* {
    auto* page = new QWidget(parent);
    const QPointer<QWidget> self(page);
    auto* frame = new BlacklistWebviewWidget(
        tab,
        [self] {
          if (self) PexaRouter::pop(self);
        },
        page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    page->adjustSize();
    return page;
  };
  QCoro::connect(RouterDialog::showDialog(std::move(builder), context, options), context,
                 [](const QVariant&) { BlacklistDialogManager::clearDialogOpen(); });
}

void BlacklistWebviewWidget::setWebview(QWidget* webview) {
  if (_webview) _webview->deleteLater();
  _webview = webview;
  if (webview == nullptr) return;
  webview->setParent(_body);
  _base->setWebview(webview);
  layoutBody();
  setLoaded(_loaded);
  webview->show();
}

void BlacklistWebviewWidget::setLoaded(bool loaded) {
  _loaded = loaded;
  _spinner->setVisible(!loaded);
  if (_webview) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_webview->graphicsEffect());
    if (effect == nullptr) {
      effect = new QGraphicsOpacityEffect(_webview);
      _webview->setGraphicsEffect(effect);
    }
    effect->setOpacity(loaded ? 1.0 : 0.0);
  }
  if (!loaded) _spinner->raise();
}

void BlacklistWebviewWidget::subscribe(std::function<void(const SetupBlacklistEvent& event)> handler) {
  if (_subscription) _subscription->cancel();
  _subscription = VNEventBus::registerSubscription<SetupBlacklistEvent>(QString::fromUtf16(SetupBlacklistEvent::kTopic),
                                                                         std::move(handler));
}

void BlacklistWebviewWidget::closeDialog() {
  BlacklistDialogManager::clearDialogOpen();
  const std::function<void()> closing = _close;
  if (closing) closing();
}

void BlacklistWebviewWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutBody();
}

void BlacklistWebviewWidget::layoutBody() {
  const QRect area = _body->rect();
  if (_webview) _webview->setGeometry(area);
  const QSize spin = _spinner->sizeHint().isValid() ? _spinner->sizeHint() : QSize(32, 32);
  _spinner->setGeometry(QRect(area.center() - QPoint(spin.width() / 2, spin.height() / 2), spin));
}
