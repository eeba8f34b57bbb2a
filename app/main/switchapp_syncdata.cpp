#include "switchapp_syncdata.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

#include <exception>

#include "exception_text.h"
#include "pexa_path_define.h"
#include "pexa_theme_preferences.h"
#include "shared_preferences_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

std::optional<QJsonObject>& SwitchAppConfig::instance() {
  static std::optional<QJsonObject> map;
  return map;
}

bool SwitchAppConfig::isAutoLogin() {
  const auto& map = instance();
  return map && map->value(u"isAutoLogin"_s).isBool() && map->value(u"isAutoLogin"_s).toBool();
}

std::optional<QString> SwitchAppConfig::theme() {
  const auto& map = instance();
  if (!map || !map->contains(u"theme"_s)) return std::nullopt;
  const QJsonValue value = map->value(u"theme"_s);
  if (value.isDouble()) return QString::number(value.toDouble());
  return value.toString();
}

QString SwitchappSyncdata::handOverFilePath() {
  return QDir(PPathDefine::getUserAppSupport()).filePath(u"accounts/finalLoginName"_s);
}

QJsonObject SwitchappSyncdata::toJson() {
  const int mode = SwitchAppConfig::theme() == u"0"_s ? 1 : 0;
  return QJsonObject{{u"theme_mode"_s, mode}, {u"default_theme_mode"_s, 0}};
}

QCoro::Task<bool> SwitchappSyncdata::syncConfigData() {
  try {
    const QString path = handOverFilePath();
    QFile file(path);
    if (!file.exists()) co_return false;
    if (!file.open(QIODevice::ReadOnly)) co_return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    file.close();
    if (document.isObject()) {
      SwitchAppConfig::instance() = document.object();
      const QString json = QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
      co_await SharedPreferencesUtils::setData(PexaThemePreferences::key(), json);
      // The auto sign-in reads the rest and deletes the file once it has signed in.
      if (!SwitchAppConfig::isAutoLogin()) QFile::remove(path);
    }
    co_return true;
  } catch (...) {
    VnLogger::error(u"[switchapp_syncdata] [syncConfigData] failed: "_s +
                    vn::tool::exceptionText(std::current_exception()));
    co_return false;
  }
}
