#include "pexa_plugin_notify_handler.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QMetaType>
#include <QtCore/QVariantMap>

#include <exception>
#include <memory>
#include <optional>

#include "fnc_view_model.h"
#include "qfl_network_view_model.h"
#include "safe_cast.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

PexaPluginNotifyHandler::Targets& pexaNotifyTargets() {
  static PexaPluginNotifyHandler::Targets targets;
  return targets;
}

VNHostMgr& pexaHostMgr() {
  VNHostMgr* mgr = pexaNotifyTargets().hostMgr;
  return mgr != nullptr ? *mgr : VNHostMgr::share();
}

QflNetworkViewModel& pexaQfl() {
  QflNetworkViewModel* model = pexaNotifyTargets().qfl;
  return model != nullptr ? *model : QflNetworkViewModel::share();
}

FncViewModel& pexaFnc() {
  FncViewModel* model = pexaNotifyTargets().fnc;
  return model != nullptr ? *model : FncViewModel::share();
}

QString pexaTypeName(const QVariant& value) {
  if (!value.isValid()) return u"Null"_s;
  return QString::fromLatin1(value.metaType().name());
}

QString pexaText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return u"null"_s;
  if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QVariantMap) {
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
  }
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? u"true"_s : u"false"_s;
  return value.toString();
}

bool pexaIsBool(const QVariant& value) { return value.isValid() && value.typeId() == QMetaType::Bool; }

QString pexaBoolText(bool value) { return value ? u"true"_s : u"false"_s; }

// The switch value of a state change: "switch" when it is a bool, else "state" when that is one.
std::optional<bool> pexaSwitchOf(const QVariant& state, const QVariant& switchValue) {
  if (pexaIsBool(switchValue)) return switchValue.toBool();
  if (pexaIsBool(state)) return state.toBool();
  return std::nullopt;
}

// Sets the bits on the local host record and on the cache's record of the same id when that is
// another object.
void pexaUpdateLocalRecords(std::optional<bool> fncEnabled, std::optional<bool> fncWorking,
                            std::optional<bool> qflEnabled, std::optional<bool> qflWorking) {
  VNHostMgr& mgr = pexaHostMgr();
  const std::shared_ptr<VNHost> local = mgr.selfHost();
  if (!local) return;
  local->updatePexaPluginEnabled(fncEnabled, fncWorking, qflEnabled, qflWorking);
  const std::shared_ptr<VNHost> mapped = mgr.hostGroupGetHost(local->remoteId());
  if (mapped && mapped != local) mapped->updatePexaPluginEnabled(fncEnabled, fncWorking, qflEnabled, qflWorking);
}

}  // namespace

void PexaPluginNotifyHandler::setTargets(Targets targets) { pexaNotifyTargets() = targets; }

void PexaPluginNotifyHandler::onPexaPluginNotifyMethod(int msgId, const QVariant& list) {
  const QString tag = u"[pexa_plugin_notify_handler] [onPexaPluginNotifyMethod] "_s;
  VnLogger::debug(tag + u"entry, msg: "_s + pexaText(list) + u", msgId: "_s + QString::number(msgId));
  try {
    if (list.typeId() != QMetaType::QVariantList || list.toList().size() <= 2) {
      VnLogger::error(tag + u"invalid msg format: "_s + pexaText(list));
      return;
    }
    const QVariant element = list.toList().at(1);
    QVariantMap message;
    if (element.typeId() == QMetaType::QString) {
      const QString text = element.toString();
      QJsonParseError parsed{};
      const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parsed);
      if (parsed.error != QJsonParseError::NoError || !document.isObject()) {
        const QString why = parsed.error != QJsonParseError::NoError ? parsed.errorString() : u"not a JSON object"_s;
        VnLogger::error(tag + u"jsonDecode error: "_s + why + u", jsonMsg: "_s + text);
        return;
      }
      message = document.object().toVariantMap();
    } else if (element.typeId() == QMetaType::QVariantMap) {
      message = element.toMap();
    } else {
      VnLogger::error(tag + u"invalid jsonMsg type: "_s + pexaTypeName(element));
      return;
    }
    const QVariant method = message.value(u"method"_s);
    const QVariant state = message.value(u"state"_s);
    const QVariant switchValue = message.value(u"switch"_s);
    if (!method.isValid() || method.isNull()) {
      VnLogger::error(tag + u"missing method field"_s);
      return;
    }
    const QString name = method.toString();
    VnLogger::debug(tag + u"method: "_s + name + u", switch: "_s + pexaText(switchValue) + u", state: "_s +
                    pexaText(state));
    if (name == u"on_qfl_state_change"_s) {
      _handleQflStateChange(state, switchValue);
    } else if (name == u"on_qfl_nofify"_s || name == u"on_qfl_notify"_s) {
      _handleQflBusinessNotify(message.value(u"payload"_s));
    } else if (name == u"on_fnc_state_change"_s) {
      _handleFncStateChange(state, switchValue);
    } else {
      VnLogger::warning(tag + u"unknown method: "_s + name);
    }
  } catch (const std::exception& error) {
    VnLogger::error(tag + u"parse error: "_s + QString::fromUtf8(error.what()) + u"\n"_s, error);
  }
}

void PexaPluginNotifyHandler::_handleQflStateChange(const QVariant& state, const QVariant& switchValue) {
  const QString tag = u"[pexa_plugin_notify_handler] [_handleQflStateChange] "_s;
  const std::optional<bool> on = pexaSwitchOf(state, switchValue);
  if (!on) {
    VnLogger::error(tag + u"invalid payload, switch: "_s + pexaTypeName(switchValue) + u", state: "_s +
                    pexaTypeName(state));
    return;
  }
  const bool working = *on && pexaIsBool(state) && state.toBool();
  VnLogger::info(tag + u"switch: "_s + pexaBoolText(*on) + u", working: "_s + pexaBoolText(working));
  try {
    pexaUpdateLocalRecords(std::nullopt, std::nullopt, *on, working);
    if (!*on) {
      const std::shared_ptr<VNHost> local = pexaHostMgr().selfHost();
      pexaQfl().updateState(local ? local->remoteId() : QString(), false, QString());
    }
    VnLogger::info(tag + u"statuscode updated"_s);
  } catch (const std::exception& error) {
    VnLogger::error(tag + u"update failed: "_s + QString::fromUtf8(error.what()), error);
  }
}

void PexaPluginNotifyHandler::_handleFncStateChange(const QVariant& state, const QVariant& switchValue) {
  const QString tag = u"[pexa_plugin_notify_handler] [_handleFncStateChange] "_s;
  const std::optional<bool> on = pexaSwitchOf(state, switchValue);
  if (!on) {
    VnLogger::error(tag + u"invalid payload, switch: "_s + pexaTypeName(switchValue) + u", state: "_s +
                    pexaTypeName(state));
    return;
  }
  const bool working = *on && pexaIsBool(state) && state.toBool();
  VnLogger::debug(tag + u"switch: "_s + pexaBoolText(*on) + u", working: "_s + pexaBoolText(working));
  try {
    pexaUpdateLocalRecords(*on, working, std::nullopt, std::nullopt);
    if (!*on) {
      const std::shared_ptr<VNHost> local = pexaHostMgr().selfHost();
      if (local) pexaFnc().setEnabled(local->remoteId(), false);
    }
    VnLogger::info(tag + u"已更新杏仓状态: switch="_s + pexaBoolText(*on) + u", working="_s + pexaBoolText(working));
  } catch (const std::exception& error) {
    VnLogger::error(tag + u"update failed: "_s + QString::fromUtf8(error.what()), error);
  }
}

void PexaPluginNotifyHandler::_handleQflBusinessNotify(const QVariant& payload) {
  const QString tag = u"[pexa_plugin_notify_handler] [_handleQflBusinessNotify] "_s;
  if (payload.typeId() != QMetaType::QVariantMap) {
    VnLogger::error(tag + u"invalid payload type: "_s + pexaTypeName(payload));
    return;
  }
  const QVariantMap map = payload.toMap();
  const QString event = SafeCast::toStringValue(map.value(u"method"_s));
  const bool success = pexaIsBool(map.value(u"success"_s)) && map.value(u"success"_s).toBool();
  const QVariant session = map.value(u"session"_s);
  const QString virtualIp = session.typeId() == QMetaType::QVariantMap
                                ? SafeCast::toStringValue(session.toMap().value(u"virtual_ip"_s))
                                : QString();
  QString remoteId;
  if (const std::shared_ptr<VNHost> self = pexaHostMgr().selfClientHost()) remoteId = self->remoteId();
  if (remoteId.isEmpty()) {
    const std::shared_ptr<VNHost> local = pexaHostMgr().selfHost();
    if (local && local->remoteId() != u"-1"_s) remoteId = local->remoteId();
  }
  VnLogger::debug(tag + u"method: "_s + event + u", success: "_s + pexaBoolText(success) + u", virtualIp: "_s +
                  virtualIp + u", remoteId: "_s + remoteId);
  bool leave = event.contains(u"logout_result"_s);
  if (event.contains(u"login_result"_s)) {
    if (success) {
      if (!virtualIp.isEmpty()) pexaQfl().updateState(remoteId, true, virtualIp);
      return;
    }
    VnLogger::error(tag + u"login_result failed, code: "_s + pexaText(map.value(u"error_code"_s)) + u", msg: "_s +
                    pexaText(map.value(u"error_message"_s)));
    leave = true;
  }
  if (leave) pexaQfl().updateState(remoteId, false, QString());
}
