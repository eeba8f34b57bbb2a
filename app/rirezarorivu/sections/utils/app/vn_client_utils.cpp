#include "vn_client_utils.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>

#include <exception>

#include "app_localizations.h"
#include "client_features_store_manager.h"
#include "exception_text.h"
#include "l10n.h"
#include "ordered_json.h"
#include "pexa_device_info.h"
#include "shared_preferences_utils.h"
#include "time_source.h"
#include "user_agent_utils.h"
#include "vn_client_mgr.h"
#include "vn_core_link_base_interface.h"
#include "vn_core_link_types.h"
#include "vn_logger.h"
#include "vn_method_channel.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kDefaultLifetimeSeconds = 864000;   // 10 days
constexpr qint64 kLifetimeSpreadSeconds = 432000;    // up to 5 more, so that clients do not all ask at once

bool keptInFullUri(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
  return QStringView(u"-._~:/?#@!$&'()*+,;=").contains(QChar(c));
}

std::function<void()>& clearPendingBind() {
  static std::function<void()> clear;
  return clear;
}

}  // namespace

QString VnClientUtils::encodeFullUri(const QString& text) {
  QString encoded;
  encoded.reserve(text.size() * 3);
  const QByteArray bytes = text.toUtf8();
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x80 && keptInFullUri(char16_t(value))) {
      encoded += QChar(char16_t(value));
    } else {
      encoded += u'%';
      encoded += QString::number(value, 16).toUpper().rightJustified(2, u'0');
    }
  }
  return encoded;
}

QString VnClientUtils::getBase64JsonData(const QCborMap& map) {
  const QString json = QString::fromUtf8(vn::tool::orderedJson(QCborValue(map)));
  const QByteArray base64 = encodeFullUri(json).toUtf8().toBase64();
  return encodeFullUri(QString::fromLatin1(base64));
}

QCoro::Task<QString> VnClientUtils::getClientData(QString clientId) {
  QCoro::Task<QString> naming = getDeviceName();
  const QString name = co_await std::move(naming);
  QCborMap remote;
  remote.insert(u"clientid"_s, clientId);
  remote.insert(u"remoteName"_s, name);
  QCborMap data;
  data.insert(u"remoteInfo"_s, remote);
  co_return getBase64JsonData(data);
}

QCoro::Task<QString> VnClientUtils::getDeviceName() {
  try {
    QCoro::Task<std::optional<QString>> reading = PexaDeviceInfo::share().getDeviceName();
    const std::optional<QString> name = co_await std::move(reading);
    if (name && !name->isEmpty()) co_return *name;
  } catch (...) {
    VnLogger::debug(u"[vn_client_utils] [getDeviceName] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  co_return u"client"_s;
}

QCoro::Task<QString> VnClientUtils::getMacAddr() {
  try {
    if (VNRpcclientMgr::share().isConnect()) {
      const QString configured = VNRpcclientMgr::share().getConfig(u"base"_s, u"macaddress"_s, QString());
      if (!configured.isEmpty()) co_return configured;
    }
    static VNAttributeInterface attributes;
    const VN_PropertyParam_* record = attributes.GetAttributeByIndex(0);
    if (record != nullptr && record->data.asText != nullptr) co_return QString::fromUtf8(record->data.asText);
  } catch (...) {
    VnLogger::debug(u"[vn_client_utils] [getMacAddr] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  co_return QString();
}

QCoro::Task<std::variant<int, bool>> VnClientUtils::bindClient(std::optional<bool> bindRes) {
  QString name;
  QString mac;
  QString version;
  if (!bindRes) {
    QCoro::Task<QString> naming = getDeviceName();
    name = co_await std::move(naming);
    QCoro::Task<QString> addressing = getMacAddr();
    mac = co_await std::move(addressing);
    version = UserAgentUtils::appVersion();
  }
  QCoro::Task<std::variant<int, bool>> binding = VNRcConfigRpc::share().setBindDeviceList(name, mac, bindRes, version);
  co_return co_await std::move(binding);
}

QCoro::Task<bool> VnClientUtils::unBindClient(bool clearPasswordData, std::optional<bool> unBindRes) {
  QCoro::Task<bool> unbinding = VNRcConfigRpc::share().unBindDeviceList(false, clearPasswordData, true, unBindRes);
  const bool result = co_await std::move(unbinding);
  if (result && clearPendingBind()) clearPendingBind()();
  co_return result;
}

void VnClientUtils::setClearPendingBindCallback(std::function<void()> clear) {
  clearPendingBind() = std::move(clear);
}

QCoro::Task<ClientFeatures> VnClientUtils::getClientFeatures() {
  const qint64 now = vn::toolkit::nowMs() / 1000;
  try {
    QCoro::Task<QVariant> reading = SharedPreferencesUtils::getData(QString::fromUtf16(kClientFeaturesKey), QString());
    const QVariant cached = co_await std::move(reading);
    const QString text = cached.typeId() == QMetaType::QString ? cached.toString() : QString();
    if (!text.isEmpty()) {
      try {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (!document.isObject()) {
          throw std::invalid_argument(error.error != QJsonParseError::NoError ? error.errorString().toStdString()
                                                                              : "the cache is not a JSON object");
        }
        const QJsonObject object = document.object();
        ClientFeatures features = ClientFeatures::fromJson(object);
        if (object.contains(u"expire_time"_s) && features.expireTime > now) {
          ClientFeaturesStoreManager::share().setClientFeatures(features);
          co_return features;
        }
      } catch (...) {
        VnLogger::error(u"[VnClientUtils] [getClientFeatures] Failed to parse cache data error: "_s +
                        vn::tool::exceptionText(std::current_exception()));
      }
    }
    QCoro::Task<ClientFeatures> fetching = VNClientMgr::share().getClientFeatures();
    ClientFeatures features = co_await std::move(fetching);
    features.expireTime = features.expireTtl > 0
                              ? now + features.expireTtl
                              : now + kDefaultLifetimeSeconds +
                                    qint64(QRandomGenerator::global()->bounded(quint32(kLifetimeSpreadSeconds)));
    ClientFeaturesStoreManager::share().setClientFeatures(features);
    const QString json = QString::fromUtf8(QJsonDocument(features.toJson()).toJson(QJsonDocument::Compact));
    QCoro::Task<bool> storing = SharedPreferencesUtils::setData(QString::fromUtf16(kClientFeaturesKey), json);
    co_await std::move(storing);
    co_return features;
  } catch (...) {
    VnLogger::error(u"[VnClientUtils] [getClientFeatures] Failed to fetch client features error: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
  co_return ClientFeatures{};
}

QCoro::Task<QMap<QString, QString>> VnClientUtils::getExternalSystemInfo() {
  QCoro::Task<QVariant> asking = VNMethodChannel::invoke(u"getExternalInfo"_s);
  const QVariant answer = co_await std::move(asking);
  QMap<QString, QString> info;
  if (answer.typeId() != QMetaType::QVariantMap) co_return info;
  const QVariantMap map = answer.toMap();
  for (auto it = map.cbegin(); it != map.cend(); ++it) info.insert(it.key(), it.value().toString());
  co_return info;
}

QString VnClientUtils::getVornicAppName() { return l10n().pexaVornic(); }

QString VnClientUtils::getVornicAppNameByContext(const QWidget* context) {
  const AppLocalizations* texts = AppLocalizations::of(context);
  return texts == nullptr ? QString() : texts->pexaVornic();
}
