#include "credit_long_connect_info.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QStringDecoder>

#include "credit.pb.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

std::optional<CreditLongConnectInfo::CreditStatus> CreditLongConnectInfo::creditStatusEnum() const {
  if (creditStatus == u"prohibit"_s) return CreditStatus::prohibit;
  if (creditStatus == u"open"_s) return CreditStatus::open;
  if (creditStatus == u"close"_s) return CreditStatus::close;
  return std::nullopt;
}

CreditLongConnectInfo CreditLongConnectInfo::fromDispatch(const dto::CreditAuthDispatch& message,
                                                          const QString& language) {
  CreditLongConnectInfo info;
  info.remoteId = message.remoteid();
  info.remoteName = text(message.remotename());
  info.clientId = text(message.clientid());
  info.terminalName = text(message.terminalname());
  info.platform = text(message.platform());
  info.mark = text(message.mark());
  info.creditAuthId = text(message.creditauthid());
  info.creditStatus = text(message.creditstatus());
  info.isFirst = message.isfirst();
  info.isApp = message.isapp();
  if (message.remotekeys_size() > 0) {
    QMap<QString, QString> keys;
    for (const dto::RemoteKeys& key : message.remotekeys()) keys.insert(QString::number(key.remoteid()), text(key.creditkey()));
    info.remoteKeyMap = keys;
  }
  const QMap<QString, QString> locations{{u"zh_cn"_s, text(message.iplocation().cn())},
                                         {u"en"_s, text(message.iplocation().en())},
                                         {u"zh_tw"_s, text(message.iplocation().tw())}};
  info.ipLocation = locations.value(language);
  if (info.ipLocation.isEmpty()) info.ipLocation = locations.value(u"en"_s);
  return info;
}

CreditSettingDispatchInfo CreditSettingDispatchInfo::fromDispatch(const dto::CreditSettingDispatch& message) {
  return {text(message.qrcodestatus()), text(message.remotename()), text(message.action()), text(message.params())};
}

QString CreditApplyOpenNotifyParser::userIdOf(const QVariantMap& payload) {
  const QVariant value = payload.value(u"user_id"_s);
  if (value.typeId() == QMetaType::Double) {
    const double number = value.toDouble();
    if (number == static_cast<double>(static_cast<qint64>(number))) return QString::number(static_cast<qint64>(number));
  }
  return value.toString().trimmed();
}

std::optional<QVariantMap> CreditApplyOpenNotifyParser::tryParse(const std::optional<CreditSettingDispatchInfo>& info) {
  if (!info) return std::nullopt;
  if (info->action.trimmed().toLower() != u"credit"_s) return std::nullopt;
  QString params = info->params.trimmed();
  if (params.isEmpty()) return std::nullopt;
  params.replace(u' ', u'+');
  const auto decoded = QByteArray::fromBase64Encoding(params.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString json = utf8.decode(*decoded);
  if (utf8.hasError()) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  QVariantMap payload = document.object().toVariantMap();
  if (userIdOf(payload).isEmpty()) return std::nullopt;
  return payload;
}
