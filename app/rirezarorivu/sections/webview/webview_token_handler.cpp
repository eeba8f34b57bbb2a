#include "webview_token_handler.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>

#include "log_mask.h"
#include "token_utils.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

int& requestCounter() {
  static int counter = 0;
  return counter;
}

QString textOf(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return u"null"_s;
}

bool onTokenHost(const std::shared_ptr<WebViewController>& controller) {
  return controller && WebPageHosts::isTokenHost(controller->pageAddress());
}

}  // namespace

namespace WebviewTokenHandler {

QCoro::Task<> handleGetClientToken(std::shared_ptr<WebViewController> controller, QJsonObject message) {
  const int request = ++requestCounter();
  const QJsonObject data = message.value(u"data"_s).toObject();
  QString url = textOf(data.value(u"url"_s));
  const qsizetype mark = url.indexOf(u'?');
  if (mark >= 0) url = url.left(mark);
  VnLogger::info(u"[webview_token] [getClientToken] account="_s +
                 vn::tool::maskAccountName(textOf(data.value(u"account"_s))) + u" brand="_s +
                 textOf(data.value(u"brand"_s)) + u" url="_s + WebViewUtils::maskedUrl(url));
  QString token;
  if (onTokenHost(controller)) {
    try {
      const WebPageServices& services = WebPageServices::instance();
      if (services.accessToken) token = co_await services.accessToken();
      if (!TokenUtils::isValidToken(token)) token.clear();
    } catch (const std::exception& error) {
      VnLogger::error(u"[webview_token] [getClientToken] error: "_s + QString::fromUtf8(error.what()));
      token.clear();
    }
  }
  if (request != requestCounter()) co_return;
  // The page may have moved on while the token was read.
  if (!onTokenHost(controller)) token.clear();
  const QString answer =
      QString::fromUtf8(QJsonDocument(QJsonObject{{u"token"_s, token}}).toJson(QJsonDocument::Compact));
  WebViewUtils::sendJsEvent(controller, u"getClientToken"_s, answer);
}

void resetForTest() { requestCounter() = 0; }

}  // namespace WebviewTokenHandler
