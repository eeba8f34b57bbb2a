#include "ubw_badge_request_mgr.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "vn_base_request.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RiskLevelLayeringRequest final : public VNBaseRequest {
 public:
  explicit RiskLevelLayeringRequest(QString clientId) : _clientId(std::move(clientId)) {}
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return u"/enterprise/risk-level-layering"_s; }
  std::optional<QCborMap> getParams() const override {
    QCborMap params;
    params.insert(u"clientid"_s, _clientId);
    return params;
  }

 private:
  QString _clientId;
};

}  // namespace

QCoro::Task<std::optional<UbwBadgeRiskLevelModel>> UbwBadgeRequestMgr::getRiskLevelInfo(QString clientId) {
  try {
    auto call = VNHttp::share().fire(std::make_shared<RiskLevelLayeringRequest>(clientId));
    const PHttpResponse response = co_await std::move(call);
    if (!response.isSuccessful()) {
      VnLogger::warning(u"[ubw_badge_request_mgr] [getRiskLevelInfo] status "_s +
                        QString::number(response.statusCode.value_or(0)));
      co_return std::nullopt;
    }
    QCborValue body = response.data;
    if (body.isString()) {
      // A body the back end sent as text is JSON to decode; text that is no JSON yields nothing.
      QJsonParseError error{};
      const QJsonDocument document = QJsonDocument::fromJson(body.toString().toUtf8(), &error);
      if (error.error != QJsonParseError::NoError) {
        VnLogger::warning(u"[ubw_badge_request_mgr] [getRiskLevelInfo] body is no JSON: "_s + error.errorString());
        co_return std::nullopt;
      }
      body = document.isObject() ? QCborValue(QCborMap::fromJsonObject(document.object()))
                                 : QCborValue(QCborArray::fromJsonArray(document.array()));
    }
    co_return UbwBadgeRiskLevelModel::fromJson(body);
  } catch (const std::exception& e) {
    VnLogger::error(u"[ubw_badge_request_mgr] [getRiskLevelInfo] "_s + QString::fromUtf8(e.what()));
  }
  co_return std::nullopt;
}
