#include "plugin_wire_names.h"

#include "plugin_names.h"

using namespace Qt::Literals::StringLiterals;

namespace plugin_wire_names {

QString featureName(std::optional<PluginType> type) {
  return vn::plugin_mgr::wireName(type.value_or(PluginType::desktop));
}

QString requestName(std::optional<PluginType> type, const QString& seamlessPath,
                    PluginConnectSourceType sourceType) {
  if (!seamlessPath.isEmpty()) return u"superdesktop"_s;
  if (sourceType == PluginConnectSourceType::flashTransfer) return u"fileflash"_s;
  return featureName(type);
}

QString firstLogEventId(const QString& remoteId, const QString& requestName) {
  return remoteId + u"-"_s + requestName;
}

PluginConnectSourceType sourceTypeOf(const QCborValue& value) {
  qint64 number = 0;
  if (value.isInteger()) {
    number = value.toInteger();
  } else if (value.isDouble()) {
    const double d = value.toDouble();
    number = d == double(qint64(d)) ? qint64(d) : 0;
  } else if (value.isString()) {
    bool ok = false;
    number = value.toString().trimmed().toLongLong(&ok);
    if (!ok) number = 0;
  }
  return number == 1 ? PluginConnectSourceType::flashTransfer : PluginConnectSourceType::unknown;
}

}  // namespace plugin_wire_names
