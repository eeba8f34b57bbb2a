#include "register_guide_webview_widget.h"

#include <QtCore/QDateTime>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtGui/QShortcut>

#include <exception>

#include "base_state.h"
#include "base_webview_event_handler.h"
#include "exception_text.h"
#include "config_rpc/general_config_rpc.h"
#include "kit/kit_theme.h"
#include "pexa_router.h"
#include "pexa_theme.h"
#include "rire_dedodir_webview.h"
#include "router_dialog.h"
#include "shell_events.h"
#include "time_source.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "web_channel_handle.h"
#include "web_page_hosts.h"
#include "web_tab_page.h"
#include "web_view_utils.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QPointer<RegisterGuideWebviewWidget>& registerGuideSlot() {
  static QPointer<RegisterGuideWebviewWidget> dialog;
  return dialog;
}

QColor backgroundOf(const QString& theme) { return theme == u"dark"_s ? QColor(0x2a, 0x2a, 0x2b) : QColor(0xf2, 0xf3, 0xf5); }

}  // namespace

RegisterGuideWebviewWidget::RegisterGuideWebviewWidget(std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), _onClose(std::move(onClose)), _delayed(std::make_unique<CancellableDelayed>()) {
  setObjectName(u"registerGuideDialog"_s);
  setFixedSize(kWidth, kHeight);
  auto base = std::make_unique<PageBaseState>(QString());
  const QPointer<RegisterGuideWebviewWidget> self(this);
  base->languageChanged = [self] {
    if (self) self->initWebview();
  };
  _base = std::move(base);
  _base->start(true);
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(0, 0, kWidth, kHeight), kRadius, kRadius);
  setMask(QRegion(rounded.toFillPolygon().toPolygon()));
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, [self] {
    if (self) self->closeWindow();
  });
  registerGuideSlot() = this;
}

void RegisterGuideWebviewWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_builds > 0) return;
  // Only once shown does the dialog sit under the page it opened over, whose theme it keeps.
  const QPointer<RegisterGuideWebviewWidget> self(this);
  if (PexaTheme* theme = PexaTheme::maybeOf(this)) {
    connect(theme, &PexaTheme::themeChanged, this, [self] {
      if (self && self->themeValue() != self->_theme) self->initWebview();
    });
  }
  initWebview();
}

RegisterGuideWebviewWidget::~RegisterGuideWebviewWidget() {
  _alive.reset();
  _delayed->cancel();
  _base->end();
}

QString RegisterGuideWebviewWidget::pageUrl(const QString& theme) {
  return WebViewUtils::getCommonUrl(WebPageHosts::clientWebOrigin() + QString::fromUtf16(kPagePath), nullptr, theme);
}

void RegisterGuideWebviewWidget::initWebview() {
  if (_closed) return;
  _theme = themeValue();
  _address = pageUrl(_theme);
  const QPointer<RegisterGuideWebviewWidget> self(this);
  const std::weak_ptr<bool> alive = _alive;
  WebviewOptionUtils::Named named;
  named.backgroundColor = backgroundOf(_theme);
  named.eventHandler = [self, alive](const std::shared_ptr<RireDedOdir2Controller>& controller) {
    if (self && !alive.expired()) self->_base->setController(controller);
    return baseWebviewEventHandlerFactory([self, alive](const QUrl&) {
      if (!self || alive.expired()) return;
      [](QPointer<RegisterGuideWebviewWidget> page) -> QCoro::Task<> {
        QCoro::Task<> waiting = page->_delayed->delayed();
        co_await std::move(waiting);
        if (page) page->update();
      }(self);
    })(controller);
  };
  named.channels = {WebviewOptionUtils::buildWebChannel([self](const QJsonObject& message, const QUrl&) {
    if (self) self->handleMessage(message);
  })};
  // A new view replaces the old one.
  if (_view) {
    _base->disposeWebview();
    _view->deleteLater();
  }
  IWebviewPlatform* view = RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(this, _address, std::move(named)), this);
  view->setObjectName(u"registerGuideWebview"_s);
  _view = view;
  _base->setWebview(view);
  view->setGeometry(rect());
  view->show();
  ++_builds;
  update();
}

void RegisterGuideWebviewWidget::handleMessage(const QJsonObject& message) {
  const QPointer<RegisterGuideWebviewWidget> self(this);
  WebChannelHandle::handleWebChannelEvent(
      message, QString(),
      [self] {
        if (self) self->closeWindow();
      },
      [self, message](const QString& event) {
        if (!self) return;
        try {
          if (event.contains(u"clickLoginTipsDialogBtn"_s)) {
            VNEventBus::publish(LoginRequestEvent(self->window(), LoginMode::login));
            self->closeWindow();
          } else if (event.contains(u"noPromptLoginTipsDialog"_s)) {
            if (!GeneralConfigRpc::setShowGuideLoginDialogDate(QDateTime::currentSecsSinceEpoch())) {
              VnLogger::warning(u"[register_guide_webview_widget] [handleMessage] the silence was not stored"_s);
            }
            self->closeWindow();
          } else {
            webChannelEventHandler(message, self->_base->controller(), self.data());
          }
        } catch (...) {
          VnLogger::warning(u"[register_guide_webview_widget] [handleMessage] "_s +
                            vn::tool::exceptionText(std::current_exception()));
        }
      });
}

void RegisterGuideWebviewWidget::closeWindow() {
  if (_closed) return;
  _closed = true;
  if (_onClose) {
    const std::function<void()> closing = _onClose;
    closing();
  }
}

void RegisterGuideWebviewWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_view) _view->setGeometry(rect());
}

void RegisterGuideWebviewWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), backgroundOf(_theme));
}

QString RegisterGuideWebviewWidget::themeValue() const { return vn::kit::isDark(this) ? u"dark"_s : u"light"_s; }

void RegisterGuideWebviewWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    closeWindow();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

RegisterGuideWebviewWidget* RegisterGuideWebviewWidget::openDialog() { return registerGuideSlot(); }

void RegisterGuideWebviewWidget::openGuide(QWidget* root, std::function<void()> onClosed) {
  [](QPointer<QWidget> root, std::function<void()> onClosed) -> QCoro::Task<> {
    try {
      if (root.isNull()) {
        if (onClosed) onClosed();
        co_return;
      }
      RouterDialog::DialogOptions options;
      options.barrierColor = QColor(0, 0, 0, 0x66);
      options.barrierDismissible = false;
      options.name = u"registerGuideDialog"_s;
      auto builder = [](QWidget* parent) -> QWidget* {
        auto holder = std::make_shared<QPointer<QWidget>>();
        auto* dialog = new RegisterGuideWebviewWidget(
            [holder] {
              if (*holder) PexaRouter::pop(*holder);
            },
            parent);
        *holder = dialog;
        return dialog;
      };
      QCoro::Task<QVariant> showing = RouterDialog::showDialog(std::move(builder), root.data(), options);
      co_await std::move(showing);
    } catch (...) {
      VnLogger::error(u"[register_guide_webview_widget] [openGuide] failed: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    }
    // However it closed (its page, Escape, the back key), the next invitation may come.
    if (onClosed) onClosed();
  }(root, std::move(onClosed));
}
