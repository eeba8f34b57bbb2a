#pragma once

#include <QtCore/QStringList>

#include <utility>

#include <optional>
#include <utility>

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <deque>

#include "access_filter.h"
#include "ini_file.h"
#include "partner_plugin_emulation.h"
#include "usbip_device_table.h"

namespace vn::service_standin {

// What the stand-in service keeps and how it answers each client function: the configuration
// file, this device's client and secret id, its sign-in record and status, the service
// properties and stored credentials. The partner-product functions answer from this PC's
// plug-in emulation, with "fn" and "echo" (the text they were given) beside the reply's members.
// Every answer can be scripted over the control socket.
class ServiceState final {
 public:
  ServiceState();

  IniFile& config() { return _config; }
  // The restrictions in force, as of the last update_config(3), (4) and (9) or the start.
  const AccessFilter& accessFilter() const { return _accessFilter; }
  // Reads the configuration's restrictions, as the service does at its start.
  void applyConfig() { _accessFilter.reloadAll(_config); }
  // This device's verification code as the app last set it (refresh_identifycode); empty before.
  const QString& identifyCode() const { return _identifyCode; }
  UsbipDeviceTable& usbip() { return _usbip; }

  // The answer to client function `fn` called with `args` (client index not included).
  QJsonValue answer(const QString& fn, const QJsonArray& args);

  // Control commands that change what the service knows or answers; an empty text means done,
  // anything else is the error.
  //   {"cmd":"answer", "fn", "ret"}           fixed answer from now on ("clear":true drops it)
  //   {"cmd":"answer", "fn", "results":[..]}  the next answers, before any fixed one
  //   {"cmd":"set", "client_id"?, "secret_id"?, "login_info"? (map, text or null),
  //    "logon_status"?, "change_control_code"?, "identify_code"? (this device's verification code,
  //    as refresh_identifycode sets it)}
  //   {"cmd":"property", "id", "name"?, "type", "value"} or {"cmd":"property","id","clear":true}
  //   {"cmd":"sensitive_report", "process", "info", "running"}: what get_sensitive_process and
  //    get_sensitive_process_info answer until clear_sensitive_process (the server posts the
  //    report's message)
  //   {"cmd":"delay", "fn", "delay_ms"}       answers `fn` that much later (0 drops it); the
  //                                           service's loop waits meanwhile, as a slow service does
  QString control(const QJsonObject& command);
  // The scripted delay of `fn`'s answer in milliseconds; 0 without one.
  int delayMsOf(const QString& fn) const { return _delays.value(fn, 0); }
  // What the log line of `fn` shows besides its arguments and answer: for update_config(6), the
  // digests of the custom access password and tips as the service reads them with the
  // installation's factor ("custom_password", "custom_password_tips"; null when unreadable).
  QJsonObject logExtras(const QString& fn, const QJsonArray& args) const;
  // {"cmd":"config", "section", "key"}: the stored value or null.
  QJsonValue configValue(const QJsonObject& command) const;
  // What get_credit_qrcode answers unless scripted: the code's content from the login info.
  QString creditQrContent() const;

  // The notifications this PC's plug-ins push (message 1263) for the changes the last partner
  // function made, as JSON texts in the order they happened; taking them empties the list.
  QStringList takePartnerNotifications() { return std::exchange(_partnerNotifications, {}); }

 private:
  QJsonValue builtInAnswer(const QString& fn, const QJsonArray& args);

  IniFile _config;
  AccessFilter _accessFilter;
  QString _identifyCode;
  UsbipDeviceTable _usbip;
  // This PC's product plug-ins and the bits they set in its status code.
  vn::partner_plugins::PluginHost _partnerPlugins;
  qint64 _partnerStatusCode = 0;
  QStringList _partnerNotifications;
  QString _clientId;
  QString _secretId;
  QJsonValue _loginInfo;
  int _logonStatus = 1;
  QString _changeControlCode;
  QHash<QString, QJsonObject> _properties;
  QHash<QString, QString> _credentials;
  QHash<QString, QJsonValue> _fixedAnswers;
  // The sensitive-process report waiting for clear_sensitive_process.
  std::optional<std::pair<QString, QString>> _sensitiveReport;
  QHash<QString, int> _delays;
  QHash<QString, std::deque<QJsonValue>> _nextAnswers;
  QString _accessFactor;
};

}  // namespace vn::service_standin
