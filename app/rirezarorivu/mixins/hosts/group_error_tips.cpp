#include "group_error_tips.h"

#include <QtCore/QVariantMap>

#include "app_localizations.h"
#include "p_http_error.h"

using namespace Qt::Literals::StringLiterals;

namespace GroupErrorTips {

QString errorTextOf(const QVariant& body, const AppLocalizations& texts) {
  QString error;
  std::optional<qint64> limit;
  if (body.typeId() == QMetaType::QVariantMap) {
    const QVariantMap map = body.toMap();
    error = map.value(u"error"_s).toString();
    const QVariant metadata = map.value(u"metadata"_s);
    if (metadata.typeId() == QMetaType::QVariantMap) {
      bool ok = false;
      const QVariant value = metadata.toMap().value(u"limit"_s);
      const qint64 number = value.toLongLong(&ok);
      if (ok && value.isValid()) limit = number;
    }
  }
  if (error == u"tag/tag_remote_exist"_s) return texts.hadDeviceNotAllowDelete();
  if (error == u"tag/count_exceeds_limit"_s) {
    return limit ? texts.groupCountLimit(*limit) : texts.groupLimitTips();
  }
  return texts.operateFail();
}

QString getLocalErrorText(const PHttpError& error, const AppLocalizations& texts) {
  const std::optional<QCborMap> data = error.jsonData();
  return errorTextOf(data ? QVariant(data->toVariantMap()) : QVariant(), texts);
}

}  // namespace GroupErrorTips
