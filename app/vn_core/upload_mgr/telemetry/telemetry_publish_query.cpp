#include "telemetry_publish_query.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariantMap>

#include <exception>
#include <memory>

#include "p_http_error.h"
#include "time_source.h"
#include "vn_base_request.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class PublishRequest final : public VNBaseRequest {
 public:
  PublishRequest(QString key, QCborMap params) : _key(std::move(key)), _params(std::move(params)) {}
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::clientVornicPexaApi; }
  QString getPath() const override { return u"/softwares/"_s + _key + u"/publish"_s; }
  std::optional<QCborMap> getParams() const override { return _params; }

 private:
  QString _key;
  QCborMap _params;
};

std::optional<QDateTime> parseExpiry(const QString& text) {
  for (const QString& format : {u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-ddTHH:mm:ss"_s}) {
    const QDateTime time = QDateTime::fromString(text, format);
    if (time.isValid()) return time;
  }
  const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (iso.isValid()) return iso;
  return std::nullopt;
}

}  // namespace

TelemetryPublishQuery::TelemetryPublishQuery(QString softwareKey, QString currentVersion,
                                             QString channel)
    : _softwareKey(std::move(softwareKey)),
      _currentVersion(std::move(currentVersion)),
      _channel(std::move(channel)) {}

std::optional<TelemetryPublication> TelemetryPublishQuery::readPublication(const QVariantMap& body,
                                                                           qint64 nowMs) {
  const QVariant version = body.value(u"version"_s);
  if (version.typeId() != QMetaType::QVariantMap) return std::nullopt;
  const QVariantMap versionMap = version.toMap();
  TelemetryPublication publication{versionMap.value(u"versionno"_s).toString(),
                                   versionMap.value(u"downloadurl"_s).toString(),
                                   versionMap.value(u"md5"_s).toString()};
  const QString expiry = body.value(u"expiredtime"_s).toString();
  if (expiry.isEmpty()) return publication;
  const std::optional<QDateTime> time = parseExpiry(expiry);
  if (!time) {
    VnLogger::error(u"[PlugUpgradeHelper] [checkUpgrade] invalid expiredtime: "_s + expiry);
    return std::nullopt;
  }
  if (nowMs < time->toMSecsSinceEpoch()) return publication;
  return std::nullopt;
}

QCoro::Task<std::optional<TelemetryPublication>> TelemetryPublishQuery::checkUpgrade() const {
  QCborMap params{{u"version"_s, _currentVersion}, {u"lang"_s, QString()},
                  {u"versiontype"_s, _channel},    {u"account"_s, QString()},
                  {u"fastcode"_s, QString()},      {u"client_id"_s, QString()}};
  auto request = std::make_shared<PublishRequest>(_softwareKey, std::move(params));
  try {
    auto fire = VNHttp::share().fire(request);
    const PHttpResponse response = co_await std::move(fire);
    if (response.statusCode != 200 || !response.data.isMap()) co_return std::nullopt;
    co_return readPublication(response.data.toMap().toVariantMap(), vn::toolkit::nowMs());
  } catch (const PHttpError& error) {
    VnLogger::error(u"[PlugUpgradeHelper] [checkUpgrade] request failed: "_s + error.toString());
  } catch (const std::exception& error) {
    VnLogger::error(u"[PlugUpgradeHelper] [checkUpgrade] request failed: "_s +
                    QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}
