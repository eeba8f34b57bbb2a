#include "service_config_window_handlers.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include "app_main_windows_listener_manager.h"
#include "service_config_file.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The text under `name`; false when it is missing or not a text.
bool requestText(const QCborMap& request, const QString& name, QString* text) {
  const QCborValue value = request.value(name);
  if (!value.isString()) {
    return false;
  }
  *text = value.toString();
  return true;
}

QCborValue answerGetConfig(const QCborMap& request) {
  QString section;
  QString name;
  QString defaultValue;
  // A missing default reads as the empty text; a request without section or key asks nothing.
  requestText(request, u"szDefault"_s, &defaultValue);
  if (!requestText(request, u"section"_s, &section) || !requestText(request, u"name"_s, &name)) {
    VnLogger::warning(
        u"[service_config_window_handlers] [getConfigFromService] request without section or name"_s);
    return defaultValue;
  }
  return getConfigFromService(name, section, defaultValue);
}

QCborValue answerSetConfig(const QCborMap& request) {
  QString section;
  QString name;
  QString value;
  if (!requestText(request, u"section"_s, &section) || !requestText(request, u"name"_s, &name) ||
      !requestText(request, u"szValue"_s, &value)) {
    VnLogger::warning(
        u"[service_config_window_handlers] [setConfigToService] request without section, name or "
        "szValue text, nothing written"_s);
    return false;
  }
  return setConfigToService(name, section, value);
}

}  // namespace

void registerServiceConfigHandlers() {
  AppMainWindowsListenerManager& handlers = AppMainWindowsListenerManager::share();
  handlers.addMethodListener(u"getConfigFromService"_s, syncWindowMethod(answerGetConfig));
  handlers.addMethodListener(u"setConfigToService"_s, syncWindowMethod(answerSetConfig));
}
