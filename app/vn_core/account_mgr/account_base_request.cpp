#include "account_base_request.h"

#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

QCborMap AccountBaseRequest::_createHeaders(const QString& clientId,
                                            const std::optional<AuthToken>& auth,
                                            const QString& authorizeApp) {
  QCborMap headers{{u"X-AppID"_s, appId()}};
  if (!clientId.isEmpty()) {
    headers.insert(u"ZUR-ClientID"_s, clientId);
    headers.insert(u"ex-clientid"_s, clientId);
  }
  if (auth) {
    headers.insert(u"Authorization"_s, QString(u"Bearer "_s + auth->accessToken()));
  }
  if (!authorizeApp.isEmpty()) {
    headers.insert(u"X-Authorize-App"_s, authorizeApp);
  }
  return headers;
}

QString AccountBaseRequest::appId() {
  return vn::platform::installSetting(u"account"_s, u"app_id"_s);
}
