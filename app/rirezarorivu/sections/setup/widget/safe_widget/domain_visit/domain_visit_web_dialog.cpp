#include "domain_visit_web_dialog.h"

#include <QtCore/QJsonDocument>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_router.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "router_dialog.h"
#include "vn_logger.h"
#include "web_channel_handle.h"
#include "web_view_utils.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCloseGlyph = 59068;
constexpr qreal kCornerRadius = 8;

QString boolText(bool on) { return on ? u"true"_s : u"false"_s; }

// The close glyph of the title bar, tappable.
class CloseIcon final : public QWidget {
 public:
  CloseIcon(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setFixedSize(24, 24);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GlyphIcon::Options glyph;
    glyph.icon = PexaIconData(kCloseGlyph);
    glyph.size = 16;
    glyph.themeColor = [](const PexaThemeExtension& theme) { return theme.text2; };
    auto* icon = new GlyphIcon(std::move(glyph), this);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon, 0, Qt::AlignCenter);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

}  // namespace

// --- DomainVisitWebResultParser

std::optional<bool> DomainVisitWebResultParser::toBool(const QJsonValue& value) {
  if (value.isBool()) return value.toBool();
  if (value.isDouble()) return value.toDouble() != 0;
  if (value.isString()) {
    const QString text = value.toString();
    bool number = false;
    const qlonglong parsed = text.trimmed().toLongLong(&number);
    if (number) return parsed != 0;
    return text.compare(u"true"_s, Qt::CaseInsensitive) == 0 || text.compare(u"yes"_s, Qt::CaseInsensitive) == 0;
  }
  return std::nullopt;
}

std::optional<DomainAccessConfig> DomainVisitWebResultParser::parse(const QJsonObject& message) const {
  const QString event = message.value(u"event"_s).toString();
  if (event != u"kui-close"_s && !event.toLower().contains(u"close"_s)) return std::nullopt;
  const QJsonValue raw = message.value(u"data"_s);
  QJsonObject data = raw.toObject();
  if (data.isEmpty() && raw.isString()) {
    data = QJsonDocument::fromJson(raw.toString().toUtf8()).object();
  }
  if (data.isEmpty()) data = message;
  if (data.isEmpty()) return std::nullopt;
  if (toBool(data.value(u"is_cancel"_s)).value_or(false)) return std::nullopt;
  DomainAccessConfig config;
  config.domain = data.value(u"domain"_s).toString();
  config.isopen = toBool(data.value(u"isopen"_s)).value_or(config.hasDomain());
  config.isbuy = toBool(data.value(u"isbuy"_s)).value_or(false);
  if (!config.isopen && !config.hasDomain()) return std::nullopt;
  return config;
}

// --- DomainVisitConfigWebContent

QString DomainVisitConfigWebContent::closeScript() {
  return uR"JS((function () {
  function read(name) {
    var byId = document.getElementById(name);
    if (byId && byId.value !== undefined) return String(byId.value);
    var byName = document.getElementsByName(name);
    if (byName && byName.length && byName[0].value !== undefined) return String(byName[0].value);
    return '';
  }
  var data = { isopen: read('isopen'), isbuy: read('isbuy'), domain: read('domain') };
  if (window.WebChannel && typeof window.WebChannel.postMessage === 'function') {
    window.WebChannel.postMessage(JSON.stringify({ event: 'kui-close', data: data }));
  }
})();)JS"_s;
}

DomainVisitConfigWebContent::DomainVisitConfigWebContent(QString url, OnClose onClose, QWidget* parent)
    : QWidget(parent), _url(std::move(url)), _onClose(std::move(onClose)) {
  setObjectName(u"domainVisitConfigWebContent"_s);
  _fallback.setSingleShot(true);
  _fallback.setInterval(kFallbackMs);
  connect(&_fallback, &QTimer::timeout, this, [this] {
    if (_closed) return;
    VnLogger::info(u"[domain_visit_config_web_content] [requestClose] Fallback pop after 200ms"_s);
    close(std::nullopt);
  });
  const QPointer<DomainVisitConfigWebContent> self(this);
  WebviewOptionUtils::Named named;
  named.channels = {WebviewOptionUtils::buildWebChannel([self](const QJsonObject& message, const QUrl& pageUrl) {
    if (self) self->handleWebChannel(message, pageUrl);
  })};
  named.onControllerCreated = [self](std::shared_ptr<RireDedOdir2Controller> controller) {
    if (self) self->_controller = std::move(controller);
  };
  WebViewOption option = WebviewOptionUtils::buildWebViewOption(this, _url, std::move(named));
  _webview = RireDedodir::createWebview(std::move(option), this);
  _webview->setObjectName(u"domainVisitWebview"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_webview);
}

DomainVisitConfigWebContent::~DomainVisitConfigWebContent() {
  _fallback.stop();
  _controller.reset();
}

bool DomainVisitConfigWebContent::isConfigPage(const QUrl& pageUrl) const {
  const QUrl opened(_url);
  return pageUrl.isValid() && !opened.host().isEmpty() && pageUrl.scheme() == opened.scheme() &&
         pageUrl.host().compare(opened.host(), Qt::CaseInsensitive) == 0 &&
         pageUrl.port(pageUrl.scheme() == u"https"_s ? 443 : 80) == opened.port(opened.scheme() == u"https"_s ? 443 : 80);
}

void DomainVisitConfigWebContent::handleWebChannel(const QJsonObject& message, const QUrl& pageUrl) {
  if (_closed) return;
  // Only the configuration page may hand back a share address or reach the bridge: a page it
  // links to must not choose what this PC publishes.
  if (!isConfigPage(pageUrl)) {
    VnLogger::warning(u"[domain_visit_config_web_content] [_handleWebChannel] Dropped a message from another page: "_s +
                      WebViewUtils::maskedUrl(pageUrl.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString()));
    return;
  }
  VnLogger::debug(u"[domain_visit_config_web_content] [_handleWebChannel] Received callback: "_s +
                  WebChannelHandle::redactedForLog(message));
  if (const std::optional<DomainAccessConfig> result = _parser.parse(message)) {
    VnLogger::info(u"[domain_visit_config_web_content] [_handleWebChannel] Parsed config: isOpen="_s +
                   boolText(result->isopen) + u", isBuy="_s + boolText(result->isbuy) + u", hasDomain="_s +
                   boolText(result->hasDomain()));
    close(result);
    return;
  }
  const QPointer<DomainVisitConfigWebContent> self(this);
  WebChannelHandle::handleWebChannelEvent(
      message, u"domain_visit"_s,
      [self] {
        if (self) self->requestClose();
      },
      [self, message](const QString&) {
        if (self) webChannelEventHandler(message, self->_controller, self.data());
      });
}

void DomainVisitConfigWebContent::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The page's lower corners follow the dialog's rounded card.
  QPainterPath shape;
  shape.setFillRule(Qt::WindingFill);
  shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  shape.addRect(QRectF(0, 0, width(), kCornerRadius));
  setMask(QRegion(shape.simplified().toFillPolygon().toPolygon()));
}

void DomainVisitConfigWebContent::requestClose() {
  if (_closing || _closed) {
    VnLogger::debug(u"[domain_visit_config_web_content] [requestClose] Already closing, ignored"_s);
    return;
  }
  _closing = true;
  VnLogger::info(u"[domain_visit_config_web_content] [requestClose] Injecting close JavaScript"_s);
  if (_controller) {
    QCoro::Task<> running = _controller->runJavascript(closeScript());
    Q_UNUSED(running)
  }
  _fallback.start();
}

void DomainVisitConfigWebContent::close(std::optional<DomainAccessConfig> result) {
  _fallback.stop();
  if (_closed) return;
  _closed = true;
  _closing = true;
  if (_onClose) _onClose(std::move(result));
}

// --- DomainVisitWebDialogFrame

DomainVisitWebDialogFrame::DomainVisitWebDialogFrame(QWidget* content, std::function<void()> onClose, QString title,
                                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"domainVisitWebDialogFrame"_s);
  setFixedSize(kWidth, kHeight);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QWidget(this);
  bar->setFixedHeight(kBarHeight);
  auto* line = new QHBoxLayout(bar);
  line->setContentsMargins(20, 0, 14, 0);
  _title = new QLabel(std::move(title), bar);
  _title->setObjectName(u"domainVisitDialogTitle"_s);
  QFont font = _title->font();
  font.setPixelSize(16);
  font.setWeight(QFont::Medium);
  _title->setFont(font);
  _title->setStyleSheet(u"color: %1;"_s.arg(vn::kit::theme(parent != nullptr ? parent : this).text1.name(QColor::HexArgb)));
  line->addWidget(_title, 1);
  _close = new CloseIcon(std::move(onClose), bar);
  _close->setObjectName(u"domainVisitDialogClose"_s);
  _close->setToolTip(texts.close());
  line->addWidget(_close);
  layout->addWidget(bar);
  content->setParent(this);
  layout->addWidget(content, 1);
}

void DomainVisitWebDialogFrame::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(vn::kit::theme(this).bg1);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

// --- DomainVisitWebDialog

QCoro::Task<std::optional<DomainAccessConfig>> DomainVisitWebDialog::showDomainConfig(QWidget* context, QString url) {
  VnLogger::info(u"[domain_visit_web_dialog] [showDomainConfig] Opening domain config dialog, url="_s +
                 WebViewUtils::maskedUrl(url));
  auto result = std::make_shared<std::optional<DomainAccessConfig>>();
  RouterDialog::DialogOptions options;
  options.barrierColor = QColor(0, 0, 0, 0x66);
  options.barrierDismissible = false;
  const QString title = getLocalizations(context).domainVisit();
  auto builder = [url, result, title](QWidget* parent) -> QWidget* {
    auto* page = new QWidget(parent);
    page->setObjectName(u"domainVisitWebDialog"_s);
    const QPointer<QWidget> pagePointer(page);
    auto* content = new DomainVisitConfigWebContent(
        url,
        [pagePointer, result](std::optional<DomainAccessConfig> answer) {
          *result = std::move(answer);
          if (pagePointer) PexaRouter::pop(pagePointer);
        },
        page);
    const QPointer<DomainVisitConfigWebContent> contentPointer(content);
    auto* frame = new DomainVisitWebDialogFrame(
        content,
        [contentPointer] {
          VnLogger::info(
              u"[domain_visit_web_dialog] [showDomainConfig] Close button clicked, requesting web content to close"_s);
          if (contentPointer) contentPointer->requestClose();
        },
        title, page);
    PexaAlertDialog::Options dialog;
    dialog.context = parent;
    dialog.showHeader = false;
    dialog.showFooter = false;
    dialog.showCloseButton = false;
    dialog.bodyWidget = frame;
    dialog.bodyPadding = QMargins();
    dialog.padding = QMargins();
    dialog.width = DomainVisitWebDialogFrame::kWidth;
    dialog.height = DomainVisitWebDialogFrame::kHeight;
    dialog.maxHeight = DomainVisitWebDialogFrame::kHeight + 2 * PexaAlertDialog::kShadowMargin;
    auto* alert = new PexaAlertDialog(std::move(dialog), page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(alert);
    page->adjustSize();
    return page;
  };
  QCoro::Task<QVariant> showing = RouterDialog::showDialog(std::move(builder), context, options);
  co_await std::move(showing);
  const std::optional<DomainAccessConfig> answer = *result;
  VnLogger::info(u"[domain_visit_web_dialog] [showDomainConfig] Domain config dialog closed, result="_s +
                 (answer ? u"isOpen="_s + boolText(answer->isopen) + u", hasDomain="_s + boolText(answer->hasDomain())
                         : u"null"_s));
  co_return answer;
}
