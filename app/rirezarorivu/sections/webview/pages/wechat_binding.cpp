#include "wechat_binding.h"

#include <QtCore/QUrl>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "base_state.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "kit/kit_theme.h"
#include "message_owners.h"
#include "notice/loading_widget.h"
#include "pexa_router.h"
#include "rire_dedodir_webview.h"
#include "router_dialog.h"
#include "vn_logger.h"
#include "exception_text.h"
#include "vn_wechat_mgr.h"
#include "web_channel_handle.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_view_utils.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QPointer<WechatBinding>& wechatBindingSlot() {
  static QPointer<WechatBinding> dialog;
  return dialog;
}

}  // namespace

QString WechatBinding::messengerTheme(const QWidget* context) {
  return vn::kit::isDark(context) ? u"dark"_s : u"white"_s;
}

bool WechatBinding::isProductSite(const QString& url) {
  const QUrl parsed(url);
  const QUrl site(u"https://"_s + WebPageHosts::productSiteHost());
  return parsed.isValid() && parsed.scheme() == u"https"_s && site.isValid() &&
         parsed.host().compare(site.host(), Qt::CaseInsensitive) == 0 && parsed.port(443) == site.port(443);
}

WechatBinding::WechatBinding(bool hideNoLongerTips, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), _hideNoLongerTips(hideNoLongerTips),
      _showBind(VNWechatMgr::share().isBound() ? u"1"_s : u"0"_s), _onClose(std::move(onClose)),
      _base(std::make_unique<BaseState>(QString())) {
  setObjectName(u"wechatBinding"_s);
  setFixedSize(kWidth, kHeight);
  _spinner = new LoadingWidget(this);
  _spinner->setObjectName(u"wechatBindingSpinner"_s);
  _base->start(true);
  wechatBindingSlot() = this;
}

void WechatBinding::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!_view.isNull()) return;
  // Only once shown does the page sit in the dialog, under the theme of the page it opened over.
  const QPointer<WechatBinding> self(this);
  const std::weak_ptr<bool> alive = _alive;
  WebviewOptionUtils::Named named;
  named.backgroundColor = vn::kit::theme(this).bg2;
  named.onControllerCreated = [self, alive](std::shared_ptr<RireDedOdir2Controller> controller) {
    if (self && !alive.expired()) self->_base->setController(std::move(controller));
  };
  const QString showBind = _showBind;
  const bool hideNoLongerTips = _hideNoLongerTips;
  const QPointer<QWidget> context(this);
  named.requestInterceptors = {[showBind, hideNoLongerTips, context](QString url, QHash<QString, QString> headers) {
    return wechatWebviewRequestInterceptor(std::move(url), std::move(headers), showBind, hideNoLongerTips, context);
  }};
  named.channels = {WebviewOptionUtils::buildWebChannel([self](const QJsonObject& message, const QUrl&) {
    if (self) self->handleMessage(message);
  })};
  named.shouldOpenInDefaultBrowser = &WechatBinding::opensInBrowser;
  IWebviewPlatform* view = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, pageUrl(this), std::move(named)), this);
  view->setObjectName(u"wechatBindingWebview"_s);
  _view = view;
  _base->setWebview(view);
  _spinner->hide();
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(0, 0, kWidth, kHeight), kRadius, kRadius);
  setMask(QRegion(rounded.toFillPolygon().toPolygon()));
  view->setGeometry(rect());
  view->show();
}

WechatBinding::~WechatBinding() {
  _alive.reset();
  _base->end();
}

QString WechatBinding::pageUrl(const QWidget* context) {
  return WebViewUtils::getCommonUrl(u"https://"_s + WebPageHosts::productSiteHost() + QString::fromUtf16(kPagePath), context,
                                    messengerTheme(context), true);
}

QCoro::Task<RequestContext> WechatBinding::wechatWebviewRequestInterceptor(QString url, QHash<QString, QString> headers,
                                                                           QString showBind, bool hideNoLongerTips,
                                                                           QPointer<QWidget> context) {
  QString token;
  const bool signable = isProductSite(url);
  const WebPageServices& services = WebPageServices::instance();
  if (signable && services.accessToken) {
    QCoro::Task<QString> reading = services.accessToken();
    token = co_await std::move(reading);
  }
  const QString common = WebViewUtils::getCommonUrl(url, context.data(), messengerTheme(context.data()), true);
  QList<std::pair<QString, QString>> parameters{{u"showBind"_s, showBind},
                                                {u"hideNolongerTips"_s, hideNoLongerTips ? u"1"_s : u"0"_s}};
  if (signable) parameters.append({u"token"_s, token});
  co_return RequestContext{WebViewUtils::addQueryParameters(common, parameters), std::move(headers)};
}

bool WechatBinding::opensInBrowser(const QString& url) {
  return url.contains(u"weixin"_s) || url.contains(u"png"_s) || url.contains(u"jpg"_s);
}

void WechatBinding::handleMessage(const QJsonObject& message) {
  const QPointer<WechatBinding> self(this);
  WebChannelHandle::handleWebChannelEvent(
      message, QString(),
      [self] {
        if (self) self->close();
      },
      [](const QString&) {},
      [self](const QJsonObject& received) {
        if (!self) return;
        const QString event = received.value(u"event"_s).toString();
        if (event == u"noPromptWechatDialog"_s) {
          [](QPointer<WechatBinding> page) -> QCoro::Task<> {
            QCoro::Task<> postponing = VNWechatMgr::share().notifyMeLater();
            co_await std::move(postponing);
            if (page) page->close();
          }(self);
        } else if (event.contains(u"close"_s, Qt::CaseInsensitive)) {
          self->close();
        }
      });
}

void WechatBinding::close() {
  if (_closed) return;
  _closed = true;
  if (_onClose) {
    const std::function<void()> closing = _onClose;
    closing();
  }
}

void WechatBinding::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_view) _view->setGeometry(rect());
  const QSize spin = _spinner->sizeHint();
  _spinner->setGeometry(QRect(rect().center() - QPoint(spin.width() / 2, spin.height() / 2), spin));
}

WechatBinding* WechatBinding::openDialog() { return wechatBindingSlot(); }

QCoro::Task<> WechatBinding::showBindingDialog(QWidget* context, bool force, bool hideNoLongerTips) {
  const QPointer<QWidget> where(context != nullptr ? context : Global::appContextOrNull());
  try {
    VNWechatMgr& wechat = VNWechatMgr::share();
    if (!force && wechat.isBound()) co_return;
    QCoro::Task<bool> asking = wechat.shouldShowNotifySubscription();
    const bool due = co_await std::move(asking);
    if (!force && !due) co_return;
    if (where.isNull()) {
      VnLogger::warning(u"[wechat_binding] [showBindingDialog] no page to show the dialog over"_s);
      co_return;
    }
    VnLogger::info(u"[wechat_binding] [showBindingDialog] showing the service-account dialog"_s);
    RouterDialog::DialogOptions options;
    options.barrierColor = QColor(0, 0, 0, 0x66);
    options.barrierDismissible = false;
    options.name = u"wechatBindingDialog"_s;
    auto builder = [hideNoLongerTips](QWidget* parent) -> QWidget* {
      auto holder = std::make_shared<QPointer<QWidget>>();
      // Made under the dialog's parent so that it reads the theme there.
      auto* page = new WechatBinding(
          hideNoLongerTips,
          [holder] {
            if (*holder) PexaRouter::pop(*holder);
          },
          parent);
      PexaAlertDialog::Options alert;
      alert.width = kWidth;
      alert.showCloseButton = true;
      alert.showFooter = false;
      alert.bodyWidget = page;
      alert.bodyPadding = QMargins();
      alert.padding = QMargins();
      alert.maxHeight = 640;
      auto* dialog = new PexaAlertDialog(std::move(alert), parent);
      dialog->setObjectName(u"wechatBindingDialog"_s);
      *holder = dialog;
      return dialog;
    };
    QCoro::Task<QVariant> showing = RouterDialog::showDialog(std::move(builder), where.data(), options);
    co_await std::move(showing);
    // The page may have changed the binding: ask again and tell the account centre.
    QCoro::Task<bool> refreshing = wechat.getWxHasBindByApptype();
    co_await std::move(refreshing);
    Q_EMIT InfoViewModelBase::current().changed();
  } catch (...) {
    VnLogger::error(u"[wechat_binding] [showBindingDialog] failed: "_s + vn::tool::exceptionText(std::current_exception()));
  }
}
