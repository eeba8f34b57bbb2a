#include "ai_conversation_utils.h"

#include <QtCore/QCborMap>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <atomic>

#include "app_http_utils.h"
#include "install_settings.h"
#include "sub_window_store.h"
#include "token_refresh_utils.h"
#include "token_utils.h"
#include "vn_client_utils.h"
#include "vn_logger.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::atomic<AiConversationUrlSources*> gSources{nullptr};

QString queryPair(const QString& key, const QString& value) {
  return key + u'=' + QString::fromUtf8(QUrl::toPercentEncoding(value));
}

}  // namespace

QCoro::Task<QString> AiConversationUrlSources::accessToken() {
  auto asking = TokenRefreshUtils::getAccessToken();
  co_return co_await std::move(asking);
}

QCoro::Task<QString> AiConversationUrlSources::refreshedToken() {
  auto refreshing = TokenRefreshUtils::getAndRefreshToken();
  co_return co_await std::move(refreshing);
}

QCoro::Task<QString> AiConversationUrlSources::clientId() {
  auto asking = SubWindowStore::share().getClientId();
  co_return co_await std::move(asking);
}

QCoro::Task<QString> AiConversationUrlSources::userId() {
  auto asking = SubWindowStore::share().getUserId();
  co_return co_await std::move(asking);
}

QString AiConversationUrlSources::language() { return vn::sections::HttpUtils::getLanguage(); }

void AiConversationUrlSources::install(AiConversationUrlSources* sources) { gSources = sources; }

AiConversationUrlSources& AiConversationUrlSources::current() {
  static AiConversationUrlSources owners;
  AiConversationUrlSources* installed = gSources.load();
  return installed != nullptr ? *installed : owners;
}

QString AiConversationUtils::clientWebHost() {
  return vn::platform::installSetting(u"client_web"_s, u"host"_s).trimmed();
}

QCoro::Task<QString> AiConversationUtils::urlHandler(const QWidget* context, std::optional<AiChatConfig> chatConfig) {
  AiConversationUrlSources& sources = AiConversationUrlSources::current();
  const QString theme = WebViewUtils::getThemeValue(context);
  auto asking = sources.accessToken();
  QString token = co_await std::move(asking);
  if (!TokenUtils::isValidToken(token)) {
    auto refreshing = sources.refreshedToken();
    token = co_await std::move(refreshing);
  }
  auto askingClient = sources.clientId();
  const QString clientId = co_await std::move(askingClient);
  QCborMap chat;
  if (chatConfig) {
    chat.insert(u"type"_s, u"openai"_s);
    chat.insert(u"baseurl"_s, chatConfig->baseurl);
    chat.insert(u"apikey"_s, chatConfig->apikey);
    chat.insert(u"model"_s, chatConfig->model);
  } else {
    chat.insert(u"type"_s, u"vornic"_s);
  }
  QCborMap clientData;
  clientData.insert(u"clientid"_s, clientId);
  clientData.insert(u"token"_s, token);
  clientData.insert(u"aichat"_s, chat);
  auto askingUser = sources.userId();
  const QString userId = co_await std::move(askingUser);
  const QString language = sources.language();
  const QStringList query{queryPair(u"userid"_s, userId), queryPair(u"lang"_s, language),
                          queryPair(u"theme"_s, theme),
                          queryPair(u"clientData"_s, VnClientUtils::getBase64JsonData(clientData))};
  QString address = u"https://"_s + clientWebHost() + u"/ai.html#/assistant?"_s + query.join(u'&');
  // The address carries the token and any API key: only its plain facts are logged.
  VnLogger::info(u"[ai_conversation_utils] [urlHandler] theme: "_s + theme + u", lang: "_s + language +
                 u", chat type: "_s + chat.value(u"type"_s).toString());
  auto replacing = WebViewUtils::replaceDomainAsync(std::move(address));
  co_return co_await std::move(replacing);
}
