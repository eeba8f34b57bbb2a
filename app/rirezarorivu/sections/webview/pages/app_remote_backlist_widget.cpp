#include "app_remote_backlist_widget.h"

#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "app_setup_page.h"
#include "blacklist_webview_widget.h"
#include "covered_web_page.h"
#include "l10n.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

AppRemoteBacklistWidget::AppRemoteBacklistWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"appRemoteBacklistWidget"_s);
  CoveredWebPage::Options options;
  options.webViewId = QString();
  options.visibilityKey = u"appRemoteBacklist"_s;
  options.requestInterceptors = {&AppRemoteBacklistWidget::stateInterceptor};
  _page = new CoveredWebPage(std::move(options));
  AppSetupPageWidget::Options frame;
  frame.title = l10n().remoteBlackList();
  frame.body = _page;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new AppSetupPageWidget(std::move(frame), this));
  _page->start(BlacklistWebviewWidget::getBlacklistUrl(QString()));
}

QCoro::Task<RequestContext> AppRemoteBacklistWidget::stateInterceptor(QString url, QHash<QString, QString> headers) {
  QString signedUrl = WebViewUtils::getCommonUrl(url);
  if (WebPageHosts::isTokenHost(url)) {
    const WebPageServices& services = WebPageServices::instance();
    QCoro::Task<QString> reading = webTabToken();
    const QString token = co_await std::move(reading);
    signedUrl += u"&tab=user&userid="_s + (services.userid ? services.userid() : QString()) + u"&token="_s + token +
                 u"&platform=mobile"_s;
  }
  co_return RequestContext{signedUrl, std::move(headers)};
}
