#pragma once

// An emulation of the maker's two product plug-ins on one host, as the stand-in back end relays
// remote plug-in tasks to them and the stand-in service answers this PC's plug-in calls: the
// networking product with a virtual IP, the port-mapping product with rules, ids, public
// addresses, a rule limit and the account's real-name status, in the reply envelope
// {"error", "msg", "payload"} and the codes the app reads.

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <utility>

namespace vn::partner_plugins {

using PluginFields = QList<std::pair<QString, QString>>;

inline constexpr qint64 kQflEnabledBit = 0x80000;
inline constexpr qint64 kQflWorkingBit = 0x200000;
inline constexpr qint64 kFncEnabledBit = 0x100000;
inline constexpr qint64 kFncWorkingBit = 0x400000;
inline constexpr qint64 kNoCredentials = 150724619;
inline constexpr qint64 kWrongCredentials = 134340641;
inline constexpr qint64 kHostOffline = 150626313;
inline constexpr qint64 kQflOff = 150904849;
inline constexpr qint64 kFncOff = 150904850;
inline constexpr qint64 kInvalidArgument = 150904833;
inline constexpr qint64 kRuleLimitReached = 67182596;

// One host's plug-ins and what a test scripted for them.
struct PluginHost {
  bool qflOn = false;
  QString virtualIp;
  bool fncOn = false;
  QList<QJsonObject> rules;
  int nextRuleId = 1;
  int ruleLimit = 5;
  int realNameStatus = 1;
  QString accessPassword;
  QString creditKey;
  QHash<QString, QJsonObject> nextReplies;  // by method
};

QJsonObject pluginReply(qint64 error, const QString& msg, const QJsonValue& payload = QJsonValue::Undefined);
// The reply to `method` with the call's fields, changing the emulated state; `statusCode` (the
// host record's, when there is one) gets the plug-ins' enabled and working bits.
QJsonObject runMethod(PluginHost& plugins, qint64* statusCode, const QString& method, const PluginFields& fields,
                      const QString& remoteId);
// Guarded methods need the host's access password (as deciphered by `decipher`) or its key.
std::optional<qint64> credentialFault(const PluginHost& plugins, const QString& method, const PluginFields& fields,
                                      const std::function<std::optional<QString>(const QString&)>& decipher);
// A flat JSON object's members as fields, texts as they are and other values in their JSON form.
PluginFields fieldsOfJson(const QString& objectText);
// "plugin_start_qfl" -> "qfl.start" and so on; "" for other names.
QString methodOfFunction(const QString& function);

}  // namespace vn::partner_plugins
