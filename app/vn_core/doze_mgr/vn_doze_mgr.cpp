#include "vn_doze_mgr.h"

#include <QtCore/QCborValue>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <exception>
#include <memory>

#include "feedback_token_request.h"
#include "p_http_response.h"
#include "secret_protector.h"
#include "shared_preferences_utils.h"
#include "time_source.h"
#include "vn_http.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The cached record, or none when nothing usable is stored. A clear entry left by an older build is
// read as well; the caller rewrites it sealed.
std::optional<FeedbackAuth> decodeCached(const QString& stored, bool& wasClear) {
  wasClear = false;
  if (stored.isEmpty()) return std::nullopt;
  QString text = stored;
  if (SecretProtector::isProtected(stored)) {
    const std::optional<QString> opened = SecretProtector::unprotect(stored);
    if (!opened) return std::nullopt;
    text = *opened;
  } else {
    wasClear = true;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return FeedbackAuth::fromJson(QCborValue::fromJsonValue(document.object()));
}

QString sealed(const FeedbackAuth& auth) {
  const QByteArray json = QJsonDocument(auth.toJson().toJsonObject()).toJson(QJsonDocument::Compact);
  return SecretProtector::protect(QString::fromUtf8(json));
}

}  // namespace

VNDozeMgr& VNDozeMgr::share() {
  static VNDozeMgr instance;
  return instance;
}

QString VNDozeMgr::cacheKey(const QString& accountName) { return u"doze_feedback_authorize_"_s + accountName; }

QCoro::Task<std::optional<QString>> VNDozeMgr::getFeedbackAuth(QString accountName) {
  const QString key = cacheKey(accountName);
  try {
    QCoro::Task<QVariant> reading = SharedPreferencesUtils::getData(key, QString());
    const QVariant stored = co_await std::move(reading);
    bool wasClear = false;
    const std::optional<FeedbackAuth> cached = decodeCached(stored.toString(), wasClear);
    if (cached && vn::toolkit::nowMs() < cached->expireAt) {
      // The token stays the same; only its form on disk changes.
      if (wasClear) {
        QCoro::Task<bool> rewriting = SharedPreferencesUtils::setData(key, sealed(*cached));
        co_await std::move(rewriting);
      }
      std::optional<QString> token = cached->token;
      co_return token;
    }
    QCoro::Task<FeedbackAuth> fetching = getFeedbackAuthApi();
    const FeedbackAuth fresh = co_await std::move(fetching);
    QCoro::Task<bool> storing = SharedPreferencesUtils::setData(key, sealed(fresh));
    co_await std::move(storing);
    std::optional<QString> token = fresh.token;
    co_return token;
  } catch (const std::exception&) {
  }
  co_return std::nullopt;
}

QCoro::Task<FeedbackAuth> VNDozeMgr::getFeedbackAuthApi() {
  try {
    const std::shared_ptr<BaseRequest> request = std::make_shared<FeedbackTokenRequest>();
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    if (response.statusCode == 200 && !response.data.isNull() && !response.data.isUndefined()) {
      FeedbackAuth auth = FeedbackAuth::fromJson(response.data);
      co_return auth;
    }
  } catch (const std::exception&) {
  }
  co_return FeedbackAuth{};
}
