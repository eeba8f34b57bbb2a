#include "plug_upgrade_helper.h"

#include <QtCore/QDateTime>

#include <exception>
#include <memory>

#include "l10n_locale.h"
#include "localization_scope.h"
#include "p_http_error.h"
#include "time_source.h"
#include "vn_base_request.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class AppUpgradeCheckRequest final : public VNBaseRequest {
 public:
  AppUpgradeCheckRequest(QString key, QCborMap params) : _key(std::move(key)), _params(std::move(params)) {}
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::clientVornicPexaApi; }
  QString getPath() const override { return u"/softwares/"_s + _key + u"/publish"_s; }
  std::optional<QCborMap> getParams() const override { return _params; }

 private:
  QString _key;
  QCborMap _params;
};

PlugUpgradeHelper::Context& context() {
  static PlugUpgradeHelper::Context instance;
  return instance;
}

QString valueOf(const std::function<QString()>& hook) { return hook ? hook() : QString(); }

QString currentLanguage() {
  if (context().lang) return context().lang();
  if (LocalizationScope* scope = LocalizationScope::current()) return scope->resolvedLocale().languageCode();
  return u"zh"_s;
}

// A text without a zone is local time, as the update server writes it.
std::optional<QDateTime> parseExpiry(const QString& text) {
  for (const QString& format : {u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-ddTHH:mm:ss"_s, u"yyyy-MM-dd HH:mm:ss.zzz"_s}) {
    const QDateTime time = QDateTime::fromString(text, format);
    if (time.isValid()) return time;
  }
  const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (iso.isValid()) return iso;
  return std::nullopt;
}

}  // namespace

void PlugUpgradeHelper::setContext(Context value) { context() = std::move(value); }

PlugUpgradeHelper::PlugUpgradeHelper(QString softwareKey, QString currentVersion, QString channel)
    : _softwareKey(std::move(softwareKey)),
      _currentVersion(std::move(currentVersion)),
      _channel(std::move(channel)) {}

std::optional<VNPublish> PlugUpgradeHelper::readPublish(const QVariantMap& body, qint64 nowMs) {
  VNPublish publish = VNPublish::fromMap(body);
  if (!publish.version) return std::nullopt;
  if (publish.expiredtime.isEmpty()) return publish;
  const std::optional<QDateTime> time = parseExpiry(publish.expiredtime);
  if (!time) {
    VnLogger::error(u"[PlugUpgradeHelper] [checkUpgrade] invalid expiredtime: "_s + publish.expiredtime);
    return std::nullopt;
  }
  if (nowMs < time->toMSecsSinceEpoch()) return publish;
  return std::nullopt;
}

QCoro::Task<std::optional<VNPublish>> PlugUpgradeHelper::checkUpgrade() const {
  QCborMap params{{u"version"_s, _currentVersion},           {u"lang"_s, currentLanguage()},
                  {u"versiontype"_s, u"stable"_s},           {u"account"_s, valueOf(context().account)},
                  {u"fastcode"_s, QString()},                {u"client_id"_s, valueOf(context().clientId)}};
  auto request = std::make_shared<AppUpgradeCheckRequest>(_softwareKey, std::move(params));
  try {
    auto fire = VNHttp::share().fire(request);
    const PHttpResponse response = co_await std::move(fire);
    if (response.statusCode != 200 || !response.data.isMap()) co_return std::nullopt;
    co_return readPublish(response.data.toMap().toVariantMap(), vn::toolkit::nowMs());
  } catch (const PHttpError& error) {
    VnLogger::error(u"[PlugUpgradeHelper] [checkUpgrade] request failed: "_s + error.toString());
  } catch (const std::exception& error) {
    VnLogger::error(u"[PlugUpgradeHelper] [checkUpgrade] request failed: "_s + QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}
