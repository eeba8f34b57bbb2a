#include "guide_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include <utility>

#include "base_state.h"
#include "credit_app_auth_manager.h"
#include "exception_text.h"
#include "guide_helper.h"
#include "kit/kit_theme.h"
#include "provider_scope.h"
#include "rire_dedodir_webview.h"
#include "show_guide_notifier.h"
#include "time_source.h"
#include "track_log.h"
#include "vn_logger.h"
#include "web_channel_handle.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_view_utils.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QPointer<GuideWidget>& guideSlot() {
  static QPointer<GuideWidget> guide;
  return guide;
}

void trackInstallGuide(const QString& value) {
  TrackLog::Event event;
  event.clientPage = u"导航_首页"_s;
  event.action = u"首页_新手引导"_s;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

}  // namespace

GuideWidget::GuideWidget(QString url, QString title, int height, int width, bool dialogMode, bool isInstallGuide,
                         std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), _dialogMode(dialogMode), _isInstallGuide(isInstallGuide), _onClose(std::move(onClose)),
      _base(std::make_unique<BaseState>(QString())) {
  Q_UNUSED(title);
  setObjectName(u"guideWidget"_s);
  _base->start(true);
  guideSlot() = this;
  // The page's address as a browser would print it.
  _url = QUrl(url).toString();

  _card = new QWidget(this);
  _card->setObjectName(u"guideCard"_s);
  _card->setFixedSize(width, height);
  auto* column = new QVBoxLayout(_card);
  column->setContentsMargins(0, 0, 0, 0);

  const QPointer<GuideWidget> self(this);
  const std::weak_ptr<bool> alive = _alive;
  WebviewOptionUtils::Named named;
  named.backgroundColor = vn::kit::theme(this).bg2;
  named.requestInterceptors = {&GuideWidget::guideServiceStateInterceptor};
  named.onControllerCreated = [self, alive](std::shared_ptr<RireDedOdir2Controller> controller) {
    if (self && !alive.expired()) self->_base->setController(std::move(controller));
  };
  named.channels = {WebviewOptionUtils::buildWebChannel([self](const QJsonObject& message, const QUrl&) {
    if (self) self->handleMessage(message);
  })};
  IWebviewPlatform* view = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, _url, std::move(named)), _card);
  view->setObjectName(u"guideWebview"_s);
  _view = view;
  _base->setWebview(view);
  column->addWidget(view);
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(0, 0, width, height), kRadius, kRadius);
  _card->setMask(QRegion(rounded.toFillPolygon().toPolygon()));

  if (parent != nullptr) {
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }
  setGuideVisible(!_dialogMode);

  _timeout = vn::toolkit::timeSource()->singleShot(kLoadTimeoutMs, [self] {
    if (!self || !self->_loading) return;
    VnLogger::info(u"[guide_widget] [timeout] the guide page did not load in time"_s);
    const bool install = self->_isInstallGuide;
    self->close();
    if (install) trackInstallGuide(u"加载失败"_s);
  });
}

GuideWidget::~GuideWidget() {
  _alive.reset();
  if (_timeout) _timeout->cancel();
  _base->end();
}

QString GuideWidget::guideUrl(const QWidget* context) {
  return WebViewUtils::getCommonUrl(WebPageHosts::clientWebOrigin() + QString::fromUtf16(kGuidePath), context);
}

QCoro::Task<RequestContext> GuideWidget::guideServiceStateInterceptor(QString url, QHash<QString, QString> headers) {
  QString token;
  const WebPageServices& services = WebPageServices::instance();
  // Only the app's own pages get the account's token.
  if (services.accessToken && WebPageHosts::isTokenHost(url)) {
    QCoro::Task<QString> reading = services.accessToken();
    token = co_await std::move(reading);
  }
  // The guide's address already carries the theme and language of the window it opened over.
  QString address = WebViewUtils::urlQueryValue(url, u"theme"_s) ? url : WebViewUtils::getCommonUrl(url);
  if (!token.isEmpty()) address = WebViewUtils::addQueryParameters(address, {{u"token"_s, token}});
  co_return RequestContext{address, std::move(headers)};
}

void GuideWidget::handleMessage(const QJsonObject& message) {
  const QPointer<GuideWidget> self(this);
  WebChannelHandle::handleWebChannelEvent(
      message, QString(),
      [self] {
        if (self) self->close();
      },
      [self, message](const QString& event) {
        if (!self) return;
        if (event == u"success"_s) {
          if (self->_closed) return;
          VnLogger::info(u"[guide_widget] [success] the guide page has loaded"_s);
          self->_loading = false;
          if (self->_timeout) self->_timeout->cancel();
          if (self->_dialogMode) self->setGuideVisible(true);
        } else {
          webChannelEventHandler(message, nullptr, nullptr);
        }
      });
}

void GuideWidget::setGuideVisible(bool visible) {
  _visible = visible;
  // Hidden, the page loads laid out but unseen and lets every tap through to the window.
  setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
  if (_view) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_view->graphicsEffect());
    if (effect == nullptr) {
      effect = new QGraphicsOpacityEffect(_view);
      _view->setGraphicsEffect(effect);
    }
    effect->setOpacity(visible ? 1.0 : 0.0);
  }
  // Hidden, it also lies under the window's pages, so nothing of it takes a tap.
  if (visible) {
    raise();
    if (_view) _view->setFocus();
  } else {
    lower();
  }
  layoutCard();
  update();
}

void GuideWidget::close() {
  if (_closed) return;
  _closed = true;
  VnLogger::info(u"[guide_widget] [close] closing the guide"_s);
  if (_timeout) _timeout->cancel();
  if (_onClose) {
    const std::function<void()> closing = _onClose;
    closing();
  }
}

void GuideWidget::paintEvent(QPaintEvent*) {
  if (!_visible || !_dialogMode) return;
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 0x66));
}

void GuideWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutCard();
}

bool GuideWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void GuideWidget::layoutCard() {
  if (!_dialogMode) {
    _card->setGeometry(rect());
    return;
  }
  const QSize card = _card->size();
  _card->move((width() - card.width()) / 2, (height() - card.height()) / 2);
}

GuideWidget* GuideWidget::openGuide() { return guideSlot(); }

namespace {

// The beta invitation's watch, run again when the first-install guide goes away.
std::function<void()>& betaInviteAfterGuide() {
  static std::function<void()> check;
  return check;
}

}  // namespace

void GuideWidget::openDialogWhenLoaded(const QString& url, QWidget* context, bool isInstallGuide) {
  QWidget* window = context != nullptr ? context->window() : nullptr;
  if (window == nullptr) return;
  const QString address = WebViewUtils::getCommonUrl(url, context);
  if (isInstallGuide) CreditAppAuthManager::_instance().isInstallGuideRun = true;
  auto holder = std::make_shared<QPointer<GuideWidget>>();
  auto* guide = new GuideWidget(address, QString(), kHeight, kWidth, true, isInstallGuide, [holder, isInstallGuide] {
    if (*holder) (*holder)->deleteLater();
    if (isInstallGuide) CreditAppAuthManager::_instance().showCreditWaitPage(true);
    if (isInstallGuide && betaInviteAfterGuide()) betaInviteAfterGuide()();
  }, window);
  *holder = guide;
  guide->show();
}

QCoro::Task<bool> GuideWidget::checkNeedShowLoginGuide(QWidget* context) {
  const QPointer<QWidget> where(context);
  QCoro::Task<bool> switching = GuideHelper::checkNeedSwitchLoginPage();
  if (co_await std::move(switching)) co_return false;
  QCoro::Task<bool> due = GuideHelper::checkNeedFirstInstallGuide();
  if (!co_await std::move(due) || where.isNull()) co_return false;
  openDialogWhenLoaded(guideUrl(where.data()), where.data(), true);
  QCoro::Task<> storing = GuideHelper::setNeedInstallGuide(false);
  co_await std::move(storing);
  if (auto* notifier = ProviderScope::maybeRead<ShowGuideNotifier>()) notifier->setNeedInstallGuide();
  trackInstallGuide(QString());
  co_return true;
}

void GuideWidget::installSteps(std::function<void()> checkBetaInvite) {
  betaInviteAfterGuide() = checkBetaInvite;
  GuideHelper::setInstallGuideSteps(&GuideWidget::checkNeedShowLoginGuide, std::move(checkBetaInvite));
}
