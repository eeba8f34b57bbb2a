#include "service_state.h"

#include <algorithm>

#include "access_password_reader.h"
#include "credit_qr_code.h"
#include "secret_fields.h"
#include "usbip_plugin_start.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QSet>

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

QString propertyKey(qint64 id, const QString& name) { return QString::number(id) + u'/' + name; }

QString credentialKey(const QJsonArray& args) {
  return args.at(0).toString() + u'\n' + args.at(1).toString();
}

// Functions whose texts are answered with the empty text unless scripted.
const QSet<QString>& emptyTextFunctions() {
  static const QSet<QString> names{u"get_sensitive_process"_s, u"get_sensitive_process_info"_s};
  return names;
}

// The partner-product functions: unless scripted this PC's plug-in emulation answers them.
const QSet<QString>& partnerFunctions() {
  static const QSet<QString> names{
      u"plugin_start_qfl"_s,          u"plugin_stop_qfl"_s,
      u"plugin_state_qfl"_s,          u"plugin_start_fnc"_s,
      u"plugin_stop_fnc"_s,           u"plugin_mapping_create_fnc"_s,
      u"plugin_mapping_list_fnc"_s,   u"plugin_mapping_update_fnc"_s,
      u"plugin_mapping_delete_fnc"_s};
  return names;
}

}  // namespace

ServiceState::ServiceState()
    : _clientId(u"standin-client-id"_s),
      _secretId(u"standin-secret-id"_s),
      _loginInfo(QJsonObject{{u"account"_s, u"standin-account"_s},
                             {u"fastcode"_s, u"k123456789"_s},
                             {u"remoteid"_s, 1001},
                             {u"hostname"_s, u"standin-host"_s},
                             {u"hostdesc"_s, u""_s},
                             {u"userid"_s, u"u1"_s},
                             {u"curstatus"_s, 1},
                             {u"logintype"_s, 0}}),
      _changeControlCode(u"654321"_s),
      _accessFactor(installedAccessFactor()) {}

QJsonObject ServiceState::logExtras(const QString& fn, const QJsonArray& args) const {
  if (fn != u"update_config"_s || args.at(0).toInt(-100) != 6) {
    return {};
  }
  const auto digestOf = [this](const QString& key, bool isControlled) -> QJsonValue {
    const auto stored = _config.value(u"Security"_s, key);
    if (!stored || _accessFactor.isEmpty()) {
      return QJsonValue::Null;
    }
    const auto plain = decryptAccessText(*stored, _accessFactor, isControlled);
    return plain ? QJsonValue(sha256Text(*plain)) : QJsonValue::Null;
  };
  return QJsonObject{{u"custom_password"_s, digestOf(u"CustomPassword"_s, false)},
                     {u"custom_password_tips"_s, digestOf(u"CustomPasswordTips"_s, true)}};
}

QJsonValue ServiceState::answer(const QString& fn, const QJsonArray& args) {
  if (_sensitiveReport) {
    if (fn == u"get_sensitive_process"_s) return _sensitiveReport->first;
    if (fn == u"get_sensitive_process_info"_s) return _sensitiveReport->second;
    if (fn == u"clear_sensitive_process"_s) _sensitiveReport.reset();
  }
  // The filter group applies the restrictions the configuration holds now.
  if (fn == u"update_config"_s && args.at(0).toInt(-100) == 3) _accessFilter.reload(_config);
  if (fn == u"update_config"_s && args.at(0).toInt(-100) == 4) _accessFilter.reloadAssistance(_config);
  if (fn == u"update_config"_s && args.at(0).toInt(-100) == 9) _accessFilter.reloadDoubleVerification(_config);
  // The code a controller must give while two-factor verification is on.
  if (fn == u"refresh_identifycode"_s) _identifyCode = args.at(0).toString();
  auto next = _nextAnswers.find(fn);
  if (next != _nextAnswers.end() && !next->empty()) {
    QJsonValue scripted = next->front();
    next->pop_front();
    return scripted;
  }
  const auto fixed = _fixedAnswers.constFind(fn);
  if (fixed != _fixedAnswers.constEnd()) {
    return *fixed;
  }
  return builtInAnswer(fn, args);
}

QString ServiceState::creditQrContent() const {
  QJsonObject info = _loginInfo.toObject();
  if (_loginInfo.isString()) info = QJsonDocument::fromJson(_loginInfo.toString().toUtf8()).object();
  return CreditQrCode::content(info);
}

QJsonValue ServiceState::builtInAnswer(const QString& fn, const QJsonArray& args) {
  if (UsbipDeviceTable::handles(fn)) return _usbip.answer(fn, args);
  if (fn == u"start_usbip_plugin"_s) {
    const QJsonObject params = QJsonDocument::fromJson(args.at(0).toString().toUtf8()).object();
    return startUsbipPlugin(args.at(2).toString(), params);
  }
  if (fn == u"stop_usbip_plugin"_s) return true;  // the helper hears message 1260
  if (fn == u"get_config"_s) {
    const auto stored = _config.value(args.at(0).toString(), args.at(1).toString());
    return stored ? QJsonValue(*stored) : args.at(2);
  }
  if (fn == u"set_config"_s) {
    return _config.setValue(args.at(0).toString(), args.at(1).toString(), args.at(2).toString())
               ? 0
               : -1;
  }
  if (fn == u"get_client_id"_s) {
    return _clientId;
  }
  if (fn == u"get_secret_id"_s) {
    return _secretId;
  }
  if (fn == u"get_login_info"_s) {
    if (_loginInfo.isObject()) {
      return QString::fromUtf8(QJsonDocument(_loginInfo.toObject()).toJson(QJsonDocument::Compact));
    }
    return _loginInfo;
  }
  if (fn == u"get_logon_status"_s) {
    return _logonStatus;
  }
  if (fn == u"get_service_property"_s) {
    const qint64 id = args.at(0).toInteger();
    const auto named = _properties.constFind(propertyKey(id, args.at(1).toString()));
    if (named != _properties.constEnd()) {
      return *named;
    }
    const auto any = _properties.constFind(propertyKey(id, QString()));
    return any != _properties.constEnd() ? QJsonValue(*any) : QJsonValue(QJsonValue::Null);
  }
  if (fn == u"add_cred_for_system"_s) {
    _credentials.insert(credentialKey(args), args.at(2).toString());
    return QJsonValue::Null;
  }
  if (fn == u"read_cred_for_system"_s) {
    const auto it = _credentials.constFind(credentialKey(args));
    return it != _credentials.constEnd() ? QJsonValue(*it) : QJsonValue(QJsonValue::Null);
  }
  if (fn == u"delete_cred_for_system"_s) {
    _credentials.remove(credentialKey(args));
    return QJsonValue::Null;
  }
  if (fn == u"refresh_change_control_code"_s) {
    return _changeControlCode;
  }
  if (fn == u"get_device_status"_s) {
    return u"[]"_s;
  }
  if (fn == u"get_credit_qrcode"_s) {
    return creditQrContent();
  }
  if (emptyTextFunctions().contains(fn)) {
    return QString();
  }
  if (partnerFunctions().contains(fn)) {
    // This PC's plug-ins answer; the reply also names the function and echoes its argument, so
    // a test sees what arrived.
    const QString argument = args.at(0).toString();
    const vn::partner_plugins::PluginHost before = _partnerPlugins;
    QJsonObject reply = vn::partner_plugins::runMethod(_partnerPlugins, &_partnerStatusCode,
                                                       vn::partner_plugins::methodOfFunction(fn),
                                                       vn::partner_plugins::fieldsOfJson(argument), _clientId);
    // Each product that changed tells the app, as the plug-ins on a real PC do.
    const auto note = [this](const QJsonObject& object) {
      _partnerNotifications << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    };
    if (before.qflOn != _partnerPlugins.qflOn) {
      const bool on = _partnerPlugins.qflOn;
      note({{u"method"_s, u"on_qfl_state_change"_s}, {u"switch"_s, on}, {u"state"_s, on}});
      QJsonObject payload{{u"method"_s, on ? u"login_result"_s : u"logout_result"_s}, {u"success"_s, true}};
      if (on) payload.insert(u"session"_s, QJsonObject{{u"virtual_ip"_s, _partnerPlugins.virtualIp}});
      note({{u"method"_s, u"on_qfl_notify"_s}, {u"payload"_s, payload}});
    }
    if (before.fncOn != _partnerPlugins.fncOn) {
      const bool on = _partnerPlugins.fncOn;
      note({{u"method"_s, u"on_fnc_state_change"_s}, {u"switch"_s, on}, {u"state"_s, on}});
    }
    reply.insert(u"fn"_s, fn);
    reply.insert(u"echo"_s, args.at(0));
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
  }
  // Everything else is done as asked: true for the functions that answer a bool, ignored by the
  // others.
  return true;
}

QString ServiceState::control(const QJsonObject& command) {
  const QString cmd = command.value("cmd"_L1).toString();
  if (cmd == u"answer"_s) {
    const QString fn = command.value("fn"_L1).toString();
    if (fn.isEmpty()) {
      return u"answer needs \"fn\""_s;
    }
    if (command.value("clear"_L1).toBool()) {
      _fixedAnswers.remove(fn);
      _nextAnswers.remove(fn);
    } else if (command.value("results"_L1).isArray()) {
      for (const QJsonValue& result : command.value("results"_L1).toArray()) {
        _nextAnswers[fn].push_back(result);
      }
    } else if (command.contains("ret"_L1)) {
      _fixedAnswers.insert(fn, command.value("ret"_L1));
    } else {
      return u"answer needs \"ret\", \"results\" or \"clear\""_s;
    }
    return QString();
  }
  if (cmd == u"delay"_s) {
    const QString fn = command.value("fn"_L1).toString();
    if (fn.isEmpty() || !command.value("delay_ms"_L1).isDouble()) return u"delay needs \"fn\" and \"delay_ms\""_s;
    const int ms = std::clamp(command.value("delay_ms"_L1).toInt(), 0, 60'000);
    if (ms == 0) {
      _delays.remove(fn);
    } else {
      _delays.insert(fn, ms);
    }
    return QString();
  }
  if (cmd == u"set"_s) {
    if (command.contains("client_id"_L1)) _clientId = command.value("client_id"_L1).toString();
    if (command.contains("secret_id"_L1)) _secretId = command.value("secret_id"_L1).toString();
    if (command.contains("login_info"_L1)) _loginInfo = command.value("login_info"_L1);
    if (command.contains("logon_status"_L1)) {
      _logonStatus = command.value("logon_status"_L1).toInt();
    }
    if (command.contains("change_control_code"_L1)) {
      _changeControlCode = command.value("change_control_code"_L1).toString();
    }
    if (command.contains("identify_code"_L1)) _identifyCode = command.value("identify_code"_L1).toString();
    return QString();
  }
  if (cmd == u"sensitive_report"_s) {
    if (!command.value("process"_L1).isString()) return u"sensitive_report needs a text \"process\""_s;
    _sensitiveReport.emplace(command.value("process"_L1).toString(), command.value("info"_L1).toString());
    return QString();
  }
  if (cmd == u"property"_s) {
    if (!command.value("id"_L1).isDouble()) {
      return u"property needs a number \"id\""_s;
    }
    const QString key =
        propertyKey(command.value("id"_L1).toInteger(), command.value("name"_L1).toString());
    if (command.value("clear"_L1).toBool()) {
      _properties.remove(key);
    } else {
      _properties.insert(key, QJsonObject{{u"type"_s, command.value("type"_L1).toInt()},
                                          {u"value"_s, command.value("value"_L1)}});
    }
    return QString();
  }
  return u"unknown command: "_s + cmd;
}

QJsonValue ServiceState::configValue(const QJsonObject& command) const {
  const auto stored =
      _config.value(command.value("section"_L1).toString(), command.value("key"_L1).toString());
  return stored ? QJsonValue(*stored) : QJsonValue(QJsonValue::Null);
}

}  // namespace vn::service_standin
