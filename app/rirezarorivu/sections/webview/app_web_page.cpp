#include "app_web_page.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "common_webview_widget.h"
#include "global.h"
#include "l10n.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "pexa_web_page_container.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"

using namespace Qt::Literals::StringLiterals;

AppWebPage::AppWebPage(QString url, bool showNativeHeader, bool isApp, QWidget* parent)
    : QWidget(parent),
      _url(std::move(url)),
      _showNativeHeader(showNativeHeader),
      _isApp(isApp),
      _title(l10n().pexaVornic()),
      _pageController(std::make_shared<CommonWebViewPageController>()) {
  setObjectName(u"appWebPage"_s);
  QPointer<AppWebPage> self(this);
  // Made inside the page, so that its option takes the page's theme.
  _webview = new CommonWebviewWidget(
      _url, _pageController,
      [self](const QString& title) {
        if (!self) return;
        self->_title = title;
        if (self->_showNativeHeader) self->_container->setTitle(title);
      },
      this);
  _container = new PexaWebPageContainer(_isApp, _showNativeHeader ? std::optional<QString>(_title) : std::nullopt,
                                        _webview, {}, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_container);
}

AppWebPage::~AppWebPage() = default;

void AppWebPage::setUrl(const QString& url) {
  if (url == _url) return;
  _url = url;
  if (const std::shared_ptr<WebViewController> controller = _pageController->ctrl()) controller->loadUrl(url);
}

void AppWebPage::open(const QString& url, bool showNativeHeader, bool isApp, QWidget* context) {
  QPointer<QWidget> where(context != nullptr ? context : Global::appContextOrNull());
  if (!where) return;
  auto page = std::make_shared<PexaMaterialPage>(
      [url, showNativeHeader, isApp](QWidget* parent) -> QWidget* {
        return new AppWebPage(url, showNativeHeader, isApp, parent);
      },
      QString::fromUtf16(kPageName));
  [](QPointer<QWidget> at, PexaPagePtr pushed) -> QCoro::Task<> {
    try {
      if (at) co_await PexaRouter::push(at.data(), pushed);
    } catch (const std::exception& error) {
      VnLogger::error(u"[app_web_page] [open] "_s + QString::fromUtf8(error.what()));
    }
  }(where, std::move(page));
}
