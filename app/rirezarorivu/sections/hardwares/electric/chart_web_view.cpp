#include "chart_web_view.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <exception>
#include <utility>

#include "detail_frame_widgets.h"
#include "pexa_theme.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "pexa_theme_mode.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "theme_mode_value.h"
#include "chart_url_utils.h"
#include "wakeup_device_item.h"
#include "web/web_view_controller.h"
#include "web_channel_handle.h"
#include "web_view_utils.h"
#include "webview_option_utils.h"
#include "webview_scripts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

ChartWebViewServices defaultServices() {
  ChartWebViewServices services;
  services.urlHandler = [](QString baseUrl, const QWidget* context, std::optional<int> index, QString sn,
                           QString theme) {
    return UrlUtils::urlHandler(std::move(baseUrl), context, index, std::move(sn), std::move(theme));
  };
  services.createWebview = [](std::shared_ptr<WebViewOption> option, QWidget* parent) {
    return RireDedodir::createWebview(std::move(option), parent);
  };
  return services;
}

const PexaThemeExtension& colorsOf(const QWidget* widget) {
  try {
    return PexaThemeFunction::theme(widget);
  } catch (...) {
    return PexaThemeFunction::currentTheme();
  }
}

}  // namespace

ChartWebViewServices& ChartWebViewServices::instance() {
  static ChartWebViewServices services = defaultServices();
  return services;
}

void ChartWebViewServices::reset() { instance() = defaultServices(); }

ChartWebView::ChartWebView(Kind kind, std::shared_ptr<WakeupDeviceItem> hardware, std::optional<int> index,
                           QWidget* parent)
    : QWidget(parent), _kind(std::move(kind)), _hardware(std::move(hardware)), _index(index) {
  _spinner = new DetailLoadingWidget(36, this);
  _spinner->setObjectName(u"chartWebViewLoading"_s);
  _message = new QLabel(this);
  _message->setObjectName(u"chartWebViewMessage"_s);
  _message->setAlignment(Qt::AlignCenter);
  _message->setWordWrap(true);
  _message->hide();
  if (PexaTheme* theme = PexaTheme::current()) {
    const QPointer<ChartWebView> self(this);
    _themeConnection = connect(&theme->modeChangeNotifier(), &ThemeModeValue::changed, this,
                               [self](PexaThemeMode mode) {
                                 if (self) self->_onModeChange(mode);
                               });
  }
  startWindowListener();
  buildWebViewWithVisibilityDetector(this, _kind.visibilityKey);
  // The browser view's input widget is made late and out of reach: wheels are caught on their way.
  qApp->installEventFilter(this);
}

bool ChartWebView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return QWidget::eventFilter(watched, event);
  auto* target = static_cast<QWidget*>(watched);
  if (target == this || !isAncestorOf(target)) return QWidget::eventFilter(watched, event);
  auto* wheel = static_cast<QWheelEvent*>(event);
  if (wheel->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return QWidget::eventFilter(watched, event);
  QAbstractScrollArea* area = nullptr;
  for (QWidget* up = parentWidget(); up && !area; up = up->parentWidget()) area = qobject_cast<QAbstractScrollArea*>(up);
  if (!area) return QWidget::eventFilter(watched, event);
  QWidget* viewport = area->viewport();
  const QPointF at = viewport->mapFromGlobal(wheel->globalPosition());
  QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                     wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
  QCoreApplication::sendEvent(viewport, &passed);
  return true;
}

void ChartWebView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_started) return;
  // The theme is read once the view stands in its page: a card takes its chart after making it.
  _started = true;
  _themeValue = WebViewUtils::getThemeValue(this);
  QCoro::Task<> building = _build(QPointer<ChartWebView>(this), _generation);
  Q_UNUSED(building);
}

ChartWebView::~ChartWebView() {
  qApp->removeEventFilter(this);
  _alive.reset();
  _generation.reset();
  disconnect(_themeConnection);
  _disposeWebview();
  disposeWindowListener();
}

void ChartWebView::setHardware(std::shared_ptr<WakeupDeviceItem> hardware, std::optional<int> index) {
  const bool sameDevice = (hardware && _hardware) ? (hardware->deviceId == _hardware->deviceId && hardware->sn == _hardware->sn)
                                                  : hardware == _hardware;
  _hardware = std::move(hardware);
  if (sameDevice && index == _index) return;
  _index = index;
  if (!_started) return;  // the first show builds for the device it has then
  _disposeWebview();
  _controller.reset();
  _currentUrl.clear();
  _generation = std::make_shared<bool>(true);
  _message->hide();
  _spinner->show();
  QCoro::Task<> building = _build(QPointer<ChartWebView>(this), _generation);
  Q_UNUSED(building);
}

std::shared_ptr<WebViewController> ChartWebView::controller() const { return _controller.lock(); }

std::shared_ptr<WebViewController> ChartWebView::listenerController() const { return _controller.lock(); }

QString ChartWebView::messageText() const { return _message->isHidden() ? QString() : _message->text(); }

bool ChartWebView::isLoading() const { return !_spinner->isHidden(); }

QCoro::Task<QString> ChartWebView::_getUrl() {
  const ChartWebViewServices& services = ChartWebViewServices::instance();
  const QString sn = _hardware ? _hardware->sn : QString();
  QCoro::Task<QString> building = services.urlHandler(_kind.baseUrl, this, _index, sn, _themeValue);
  co_return co_await std::move(building);
}

QCoro::Task<> ChartWebView::_build(QPointer<ChartWebView> self, std::weak_ptr<bool> generation) {
  QString url;
  try {
    QCoro::Task<QString> building = self->_getUrl();
    url = co_await std::move(building);
  } catch (const std::exception& error) {
    if (self && !generation.expired()) self->_showMessage(u"Error: "_s + QString::fromUtf8(error.what()));
    co_return;
  } catch (...) {
    if (self && !generation.expired()) self->_showMessage(u"Error: unknown"_s);
    co_return;
  }
  // A page closed (or moved to another device) before its address was ready makes no web view.
  if (!self || generation.expired()) co_return;
  if (url.isEmpty()) {
    self->_showMessage(u"No data available"_s);
    co_return;
  }
  self->_currentUrl = url;
  if (self->_view) co_return;
  const std::shared_ptr<WebViewOption> option = self->_buildWebviewOption(url);
  IWebviewPlatform* view = ChartWebViewServices::instance().createWebview(option, self.data());
  if (!view) {
    self->_showMessage(u"No data available"_s);
    co_return;
  }
  ++self->_createdViews;
  self->_view = view;
  self->_spinner->hide();
  self->_message->hide();
  view->show();
  self->_layoutChildren();
}

std::shared_ptr<WebViewOption> ChartWebView::_buildWebviewOption(const QString& url) {
  const QPointer<ChartWebView> self(this);
  const std::weak_ptr<bool> generation = _generation;
  WebviewOptionUtils::Named named;
  named.backgroundColor = _kind.background ? _kind.background(colorsOf(this)) : colorsOf(this).bg3;
  named.enableThemeLoadingCover = false;
  const auto handlerOf = _kind.handler;
  named.eventHandler = [self, generation, handlerOf](const std::shared_ptr<RireDedOdir2Controller>& controller)
      -> std::shared_ptr<IWebviewEventHandler> {
    if (self && !generation.expired()) self->_controller = controller;
    return handlerOf(std::weak_ptr<WebViewController>(controller));
  };
  const bool delayed = _kind.delayedScripts;
  named.onControllerCreated = [self, generation, delayed](std::shared_ptr<RireDedOdir2Controller> controller) {
    if (!self || generation.expired()) return;
    self->_controller = controller;
    if (!delayed) return;
    const std::weak_ptr<RireDedOdir2Controller> weak = controller;
    QTimer::singleShot(500, self.data(), [self, generation, weak] {
      const std::shared_ptr<RireDedOdir2Controller> alive = weak.lock();
      if (!self || generation.expired() || !alive) return;
      for (const QString& script : {WebviewScripts::contextMenuBlocker(), WebviewScripts::zoomBlocker()}) {
        QCoro::Task<> run = alive->runJavascript(script);
        Q_UNUSED(run);
      }
    });
  };
  named.channels = {WebviewOptionUtils::buildWebChannel([self, generation](const QJsonObject& message, const QUrl&) {
    if (!self || generation.expired()) return;
    // The bridge's own allow-list decides what a page may ask of the app.
    WebChannelHandle::handleWebChannelEvent(message, QString(), {}, [self, message](const QString&) {
      if (self) webChannelEventHandler(message, self->controller(), self.data());
    });
  })};
  WebViewOption option = WebviewOptionUtils::buildWebViewOption(this, url, std::move(named));
  option.requestInterceptors.clear();
  option.ignoreCertificateErrors = false;
  option.hasInputField = 0;
  option.proxyHost.reset();
  option.proxyPort = 0;
  return std::make_shared<WebViewOption>(std::move(option));
}

void ChartWebView::_onModeChange(PexaThemeMode mode) {
  _themeValue = PexaThemeModes::modeName(mode);
  if (!_started) return;  // the first show builds with the theme of that moment
  QCoro::Task<> reloading = _reloadForTheme(QPointer<ChartWebView>(this), _generation);
  Q_UNUSED(reloading);
}

QCoro::Task<> ChartWebView::_reloadForTheme(QPointer<ChartWebView> self, std::weak_ptr<bool> generation) {
  QString url;
  try {
    QCoro::Task<QString> building = self->_getUrl();
    url = co_await std::move(building);
  } catch (...) {
    co_return;  // the page keeps the address it shows
  }
  if (!self || generation.expired() || url.isEmpty()) co_return;
  self->_currentUrl = url;
  // Before the view reported its controller only the address is kept: the view opens the address
  // its option was built with.
  if (const std::shared_ptr<WebViewController> controller = self->controller()) controller->loadUrl(url);
}

void ChartWebView::_disposeWebview() {
  if (!_view) return;
  IWebviewPlatform* view = _view;
  _view = nullptr;
  view->webview_dispose();
  view->hide();
  view->deleteLater();
}

void ChartWebView::_showMessage(const QString& text) {
  _spinner->hide();
  _message->setText(text);
  _message->show();
  _layoutChildren();
}

void ChartWebView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _layoutChildren();
}

void ChartWebView::_layoutChildren() {
  if (_view) _view->setGeometry(rect());
  const QSize spin = _spinner->sizeHint().isValid() ? _spinner->sizeHint() : QSize(36, 36);
  _spinner->setGeometry(QRect(rect().center() - QPoint(spin.width() / 2, spin.height() / 2), spin));
  _message->setGeometry(rect().adjusted(12, 0, -12, 0));
}
