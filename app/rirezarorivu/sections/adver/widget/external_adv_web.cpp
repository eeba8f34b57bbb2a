/*
 * Shows an outside network's ad page in a web view under a floating close bar, and limits what the
 * page can ask of the app. The constructor starts a timer for the bar and a coroutine that
 * completes the page address; the web view is built only when that address arrives, so the widget
 * lives for a while without one. A click on the close link goes through the controller, if there
 * is one, to handleClose, which hides everything and runs the owner's close action. Disposing the
 * web page is a separate step that the owner takes through the controller.
 */
#include "external_adv_web.h"

#include <QtCore/QJsonDocument>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "ad_close_veil.h"
#include "advert_op_utils.h"
#include "app_localizations.h"
#include "base_state.h"
#include "l10n.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "time_source.h"
#include "vn_logger.h"
#include "web_channel_handle.h"
#include "web_page_hosts.h"
#include "web_view_utils.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace external_adv_web_detail {

constexpr int kCloseBarHeight = 30;
constexpr int kCloseBarInset = 4;

}  // namespace external_adv_web_detail

using namespace external_adv_web_detail;

void ExternalAdvWebController::attach(ExternalAdvWeb* view) { _view = view; }

void ExternalAdvWebController::detach(ExternalAdvWeb* view) {
  // Only the attached view can detach itself: after attach(A) and attach(B), the late detach(A)
  // from A's destructor leaves B in place.
  if (_view == view) _view.clear();
}

void ExternalAdvWebController::handleClose() {
  if (_view) _view->handleClose();
}

void ExternalAdvWebController::dispose() {
  if (_view) _view->disposePage();
  _view.clear();
}

ExternalAdvWeb::ExternalAdvWeb(QString placementId, std::shared_ptr<ExternalAdvWebController> controller,
                               std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), _placementId(std::move(placementId)), _controller(std::move(controller)),
      _onClose(std::move(onClose)), _base(std::make_unique<BaseState>(QString())) {
  setObjectName(u"externalAdvWeb"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  _base->start(true);
  if (_controller) _controller->attach(this);

  // Not added to the column layout, so the web view fills the widget and the bar floats above it;
  // layoutBar places it by hand.
  _closeBar = new AdCloseVeil(this);
  _closeBar->setObjectName(u"externalAdCloseBar"_s);
  _closeBar->setFixedHeight(kCloseBarHeight);
  auto* row = new QHBoxLayout(_closeBar);
  row->setContentsMargins(6, 4, 6, 4);
  _closeLink = new QLabel(l10n().closeAdvertising(), _closeBar);
  _closeLink->setObjectName(u"externalAdCloseLink"_s);
  _closeLink->setAccessibleName(l10n().closeAdvertising());
  _closeLink->setCursor(Qt::PointingHandCursor);
  QFont font = _closeLink->font();
  font.setPixelSize(14);
  font.setUnderline(true);
  _closeLink->setFont(font);
  QPalette palette = _closeLink->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  _closeLink->setPalette(palette);
  // The link is a plain label without a click signal, so eventFilter picks up the mouse release.
  _closeLink->installEventFilter(this);
  row->addWidget(_closeLink);
  _closeBar->hide();

  // The timer and the coroutine below can both finish after the widget is destroyed; the QPointer
  // is null by then and they stop.
  const QPointer<ExternalAdvWeb> self(this);
  _showClose = vn::toolkit::timeSource()->singleShot(kShowCloseAfterMs, [self] {
    if (!self || self->_closed) return;
    self->_closeShown = true;
    self->_closeBar->show();
    self->layoutBar();
    self->_closeBar->raise();
  });

  // The lambda captures nothing and takes its values as parameters: a coroutine copies those into
  // its frame, whereas captures would go with the temporary lambda at the end of this statement.
  // The dropped task keeps running.
  [](QPointer<ExternalAdvWeb> view, QString address) -> QCoro::Task<> {
    try {
      const QString complete = co_await WebViewUtils::getCommonUrlAsync(address, view.data());
      // An ad closed while the address was being completed gets no web view.
      if (view && !view->_closed) view->createView(complete);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[external_adv_web] [build] error: "_s + QString::fromUtf8(error.what()));
    }
  }(self, pageAddress(_placementId));
}

ExternalAdvWeb::~ExternalAdvWeb() {
  // Dropped first, so web view callbacks that arrive during the rest of the teardown find the
  // token expired and leave the members alone.
  _alive.reset();
  if (_showClose) _showClose->cancel();
  if (_controller) _controller->detach(this);
  _base->end();
}

QString ExternalAdvWeb::pageAddress(const QString& placementId) {
  return WebPageHosts::clientWebOrigin() + QString::fromUtf16(kPagePath) + u"?ylhPlacementId="_s +
         QString::fromLatin1(QUrl::toPercentEncoding(placementId));
}

void ExternalAdvWeb::createView(const QString& address) {
  _address = address;
  // The view's callbacks may come after this widget went: they check that it is alive.
  const std::weak_ptr<bool> alive = _alive;
  WebviewOptionUtils::Named named;
  named.onControllerCreated = [this, alive](std::shared_ptr<RireDedOdir2Controller> controller) {
    if (!alive.expired()) _base->setController(std::move(controller));
  };
  named.channels = {WebviewOptionUtils::buildWebChannel([this, alive](const QJsonObject& message, const QUrl& pageUrl) {
    if (!alive.expired()) handleMessage(message, pageUrl);
  })};
  IWebviewPlatform* view =
      RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, address, std::move(named)), this);
  view->setObjectName(u"ExternalAdvWebWebview"_s);
  _base->setWebview(view);
  layout()->addWidget(view);
  view->setVisible(_pageShown);
  _view = view;
  // The web view is newer than the bar and would otherwise cover it.
  _closeBar->raise();
}

void ExternalAdvWeb::handleMessage(const QJsonObject& message, const QUrl& pageUrl) {
  const QString event = message.value(u"event"_s).toString();
  if (event == u"openUrl"_s) {
    // Opened as an ad's own click is: an app route, or an https link of the ad link hosts.
    const QString url = message.value(u"data"_s).toObject().value(u"url"_s).toString();
    // A missing "data" or "url", or one of the wrong JSON type, also reads as empty and ends here.
    if (url.isEmpty()) return;
    QCoro::Task<> opening = AdvertOpUtils::handleLocalJump(0, url, this);
    Q_UNUSED(opening);
    return;
  }
  if (event == u"writeLog"_s) {
    webChannelEventHandler(message, _base->controller(), this);
    return;
  }
  // Logs the event name and the page's origin, not the message's data.
  VnLogger::warning(u"[webview_bridge] dropped "_s + event + u" from "_s + WebPageHosts::originOf(pageUrl));
}

void ExternalAdvWeb::handleClose() {
  if (_closed) return;
  // Set before the close action runs, so a second click or a call from within that action returns
  // at once.
  _closed = true;
  _pageShown = false;
  _closeShown = false;
  if (_showClose) _showClose->cancel();
  _closeBar->hide();
  if (_view) _view->hide();
  _base->setPageVisible(false);
  if (_onClose) {
    // The action may destroy this widget and _onClose with it; the local copy keeps the function
    // alive while it runs. Touch no member after the call.
    const std::function<void()> closing = _onClose;
    closing();
  }
}

void ExternalAdvWeb::disposePage() {
  _pageShown = false;
  _base->disposeWebview();
  _view.clear();
}

void ExternalAdvWeb::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutBar();
}

bool ExternalAdvWeb::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _closeLink && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The controller calls handleClose on the view attached to it; once it has been disposed, the
    // click does nothing.
    if (_controller) {
      _controller->handleClose();
    } else {
      handleClose();
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ExternalAdvWeb::layoutBar() {
  _closeBar->adjustSize();
  const QSize size(_closeBar->sizeHint().width(), kCloseBarHeight);
  // Pins the bar to the top right corner: with a width of 300 and a bar 100 wide, x is 300 - 4 -
  // 100 = 196 and y is 4.
  _closeBar->setGeometry(width() - kCloseBarInset - size.width(), kCloseBarInset, size.width(), size.height());
}
