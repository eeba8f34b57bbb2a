#include "service_config_window_handlers.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>

#include "app_main_windows_listener_manager.h"
#include "service_config_file.h"
#include "vn_logger.h"
#include "window_identity.h"
#include "window_message_sender.h"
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

// The keys a sub-window may reach, by window kind. The main engine's own pages reach every key
// directly; of the windows only a session writes one, its hardware-decoding switch. No window
// reads any: the configuration holds this PC's verification code and its cipher key, which with
// this PC's ID let anyone in.
struct ConfigGrant {
  WindowKind kind;
  QString section;
  QString name;
};

const QList<ConfigGrant>& readGrants() {
  static const QList<ConfigGrant> grants;
  return grants;
}

const QList<ConfigGrant>& writeGrants() {
  static const QList<ConfigGrant> grants = {{WindowKind::session, u"base"_s, u"gpu_dec"_s}};
  return grants;
}

bool mayReach(const QList<ConfigGrant>& grants, qint64 sender, const QString& section,
              const QString& name) {
  if (sender == 0) return true;
  const WindowKind kind = WindowIdentity::share().kind(sender);
  for (const ConfigGrant& grant : grants) {
    if (grant.kind == kind && grant.section == section && grant.name == name) return true;
  }
  return false;
}

void logRefusal(const QString& method, qint64 sender, const QString& section, const QString& name) {
  VnLogger::warning(u"[service_config_window_handlers] ["_s + method + u"] refused "_s + section +
                    u'/' + name + u" to window "_s + QString::number(sender) + u" ("_s +
                    WindowIdentity::kindName(WindowIdentity::share().kind(sender)) + u")"_s);
}

QCborValue answerGetConfig(const QCborMap& request) {
  const qint64 sender = currentWindowMessageSender();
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
  if (!mayReach(readGrants(), sender, section, name)) {
    // A refused window gets what a caller gets while the service link is down.
    logRefusal(u"getConfigFromService"_s, sender, section, name);
    return defaultValue;
  }
  return getConfigFromService(name, section, defaultValue);
}

QCborValue answerSetConfig(const QCborMap& request) {
  const qint64 sender = currentWindowMessageSender();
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
  if (!mayReach(writeGrants(), sender, section, name)) {
    logRefusal(u"setConfigToService"_s, sender, section, name);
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
