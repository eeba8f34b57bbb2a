#include "user_config_window_handlers.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <exception>

#include "exception_text.h"
#include "app_main_windows_listener_manager.h"
#include "ordered_compact_json.h"
#include "vn_config_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace user_config_window {

namespace {

QString textOf(const QCborMap& request, const QString& key) {
  const QCborValue value = request.value(key);
  return value.isString() ? value.toString() : QString();
}

// A module as the asking engine names it: by member name in any letter case. An empty or unknown
// name asks for the common module, so an empty list still loads something.
ModuleName requestedModule(const QString& name) {
  for (const ModuleName module : {ModuleName::common, ModuleName::remoteTemplate, ModuleName::littlez}) {
    if (toString(module).section(u'.', 1).compare(name, Qt::CaseInsensitive) == 0) return module;
  }
  return ModuleName::common;
}

}  // namespace

QCoro::Task<QCborValue> answerGetUserConfig(QCborMap request) {
  const ConfigModuleType type = configModuleTypeFromName(textOf(request, u"type"_s));
  QList<ModuleName> modules;
  const QStringList names = textOf(request, u"modules"_s).split(u',');
  for (const QString& name : names) modules << requestedModule(name.trimmed());
  QCoro::Task<std::optional<UserConfigPayload>> loading =
      VNConfigMgr::share().loadConfig(modules, type);
  const std::optional<UserConfigPayload> payload = co_await loading;
  if (!payload) co_return QCborValue(u"null"_s);
  co_return QCborValue(QString::fromUtf8(orderedCompactJson(payload->toJson())));
}

QCoro::Task<QCborValue> answerSaveUserConfig(QCborMap request) {
  QList<ConfigModule> modules;
  try {
    QJsonParseError parseError{};
    const QJsonDocument document =
        QJsonDocument::fromJson(textOf(request, u"modules"_s).toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
      throw std::invalid_argument("modules is not the JSON text of a list");
    }
    const QJsonArray items = document.array();
    for (const QJsonValue& item : items) {
      if (!item.isObject()) throw std::invalid_argument("a module is not a map");
      modules << ConfigModule::fromJson(QCborMap::fromJsonObject(item.toObject()));
    }
  } catch (...) {
    VnLogger::warning(u"[user_config_window_handlers] [saveUserConfig] nothing written: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    co_return QCborValue(u"false"_s);
  }
  QCoro::Task<bool> writing = VNConfigMgr::share().setConfig(modules);
  const bool stored = co_await writing;
  co_return QCborValue(stored ? u"true"_s : u"false"_s);
}

}  // namespace user_config_window

void registerUserConfigHandlers() {
  AppMainWindowsListenerManager& handlers = AppMainWindowsListenerManager::share();
  handlers.addMethodListener(u"getUserConfig"_s, &user_config_window::answerGetUserConfig);
  handlers.addMethodListener(u"saveUserConfig"_s, &user_config_window::answerSaveUserConfig);
}
