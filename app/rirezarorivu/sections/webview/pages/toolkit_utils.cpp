#include "toolkit_utils.h"

#include <QtCore/QCborMap>

#include "token_utils.h"
#include "vn_client_utils.h"
#include "vn_logger.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_tab_page_services.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString& lastThemeSlot() {
  static QString theme = u"light"_s;
  return theme;
}

bool& reloadSlot() {
  static bool requested = false;
  return requested;
}

}  // namespace

namespace ToolkitUtils {

QString baseUrl() { return WebPageHosts::clientWebOrigin() + QString::fromUtf16(kBasePath); }

QString getCurrentUserId() {
  const WebPageServices& services = WebPageServices::instance();
  return services.userid ? services.userid() : QString();
}

QString lastTheme() { return lastThemeSlot(); }
bool reloadRequested() { return reloadSlot(); }
void setReloadRequested(bool requested) { reloadSlot() = requested; }

QCoro::Task<QString> urlHandler(QString base, const QWidget* context, std::optional<ToolkitPageUrlParams> params) {
  const WebPageServices& services = WebPageServices::instance();
  const WebTabPageServices& tabs = WebTabPageServices::instance();
  const QString theme = WebViewUtils::getThemeValue(context);
  lastThemeSlot() = theme;
  const int advert = tabs.advertMessage && tabs.advertMessage() ? 1 : 0;
  QString clientId;
  if (services.clientId) {
    QCoro::Task<QString> reading = services.clientId();
    clientId = co_await std::move(reading);
  }
  const QString userId = getCurrentUserId();
  QString token;
  if (services.accessToken) {
    QCoro::Task<QString> reading = services.accessToken();
    token = co_await std::move(reading);
  }
  if (!TokenUtils::isValidToken(token) && services.refreshedToken) {
    VnLogger::info(u"[toolkit_page] [urlHandler] refreshing token for ToolkitPage"_s);
    QCoro::Task<QString> refreshing = services.refreshedToken();
    token = co_await std::move(refreshing);
  }
  const QString account = TokenUtils::getAccountName(token);
  QString deviceName;
  if (tabs.deviceName) {
    QCoro::Task<QString> naming = tabs.deviceName();
    deviceName = co_await std::move(naming);
  }
  const QString remoteId = tabs.remoteId ? tabs.remoteId() : QString();
  QCborMap remote;
  remote.insert(u"clientid"_s, clientId);
  remote.insert(u"cloudStorageIsOpen"_s, false);
  remote.insert(u"remoteName"_s, deviceName);
  remote.insert(u"remoteid"_s, remoteId);
  QCborMap user;
  user.insert(u"account"_s, account);
  user.insert(u"token"_s, token);
  QCborMap data;
  data.insert(u"lang"_s, services.language ? services.language() : QString());
  data.insert(u"remoteInfo"_s, remote);
  data.insert(u"theme"_s, theme);
  data.insert(u"userInfo"_s, user);
  QString query = u"userid="_s + userId;
  if (params && !params->target.isEmpty()) query += u"&target="_s + params->target;
  query += u"&clientData="_s + VnClientUtils::getBase64JsonData(data);
  query += u"&showMarketAdv="_s + QString::number(advert);
  QCoro::Task<QString> common = WebViewUtils::getCommonUrlAsync(base);
  const QString address = co_await std::move(common);
  co_return address + u"&"_s + query;
}

}  // namespace ToolkitUtils
