/*
 * Runs plug-in calls against the in-memory state of one PluginHost and builds the JSON replies. A
 * call given as a function name and JSON text can be turned by methodOfFunction and fieldsOfJson
 * into the method and fields the other functions take. runMethod does not look at credentials
 * itself, so a caller that wants them enforced has to ask credentialFault first and go on only
 * when it returns nothing. State lives in the PluginHost passed in, so successive calls on the
 * same host see each other's changes.
 */
#include "partner_plugin_emulation.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>

using namespace Qt::Literals::StringLiterals;

namespace vn::partner_plugins {

namespace {

// The first field of that name wins. A missing field and an empty one both give an empty text;
// partnerHasField tells them apart.
QString partnerField(const PluginFields& fields, const QString& key) {
  for (const auto& [name, value] : fields) {
    if (name == key) return value;
  }
  return {};
}

bool partnerHasField(const PluginFields& fields, const QString& key) {
  for (const auto& field : fields) {
    if (field.first == key) return true;
  }
  return false;
}

}  // namespace

QJsonObject pluginReply(qint64 error, const QString& msg, const QJsonValue& payload) {
  QJsonObject out{{u"error"_s, error}, {u"msg"_s, msg}};
  // An undefined payload leaves the key out, while an empty object is still sent as "payload": {}.
  if (!payload.isUndefined()) out.insert(u"payload"_s, payload);
  return out;
}

namespace {
// Accepts null for a caller without a status code to update; bits outside the mask keep their
// value.
void setStatusBits(qint64* code, qint64 bits, bool on) {
  if (code != nullptr) *code = on ? (*code | bits) : (*code & ~bits);
}
}  // namespace

QJsonObject runMethod(PluginHost& plugins, qint64* statusCode, const QString& method, const PluginFields& fields,
                      const QString& remoteId) {
  // A scripted reply is used once and comes before everything else, so the call changes no other
  // state: a scripted "qfl.start" leaves qflOn as it was. It is copied first because erasing
  // invalidates the iterator.
  if (auto next = plugins.nextReplies.find(method); next != plugins.nextReplies.end()) {
    const QJsonObject scripted = *next;
    plugins.nextReplies.erase(next);
    return scripted;
  }
  if (method == u"qfl.state"_s) {
    if (!plugins.qflOn) return pluginReply(kQflOff, u"qfl already off"_s);
    return pluginReply(0, QString(), QJsonObject{{u"virtual_ip"_s, plugins.virtualIp}});
  }
  if (method == u"qfl.start"_s || method == u"qfl.stop"_s) {
    plugins.qflOn = method == u"qfl.start"_s;
    // The address follows from the id: 123456789 gives 493827 % 250 = 77 and 39 + 2 = 41, so
    // 10.77.77.41. Ids 62500 apart share an address, and text that is no number counts as 0,
    // giving 10.77.0.2.
    plugins.virtualIp = plugins.qflOn ? u"10.77.%1.%2"_s.arg(remoteId.toLongLong() / 250 % 250).arg(remoteId.toLongLong() % 250 + 2)
                                      : QString();
    setStatusBits(statusCode, kQflEnabledBit | kQflWorkingBit, plugins.qflOn);
    if (!plugins.qflOn) return pluginReply(0, QString(), QJsonObject{});
    return pluginReply(0, QString(), QJsonObject{{u"success"_s, true}, {u"virtual_ip"_s, plugins.virtualIp}});
  }
  // Stopping keeps the rules, so they are there again after the next start.
  if (method == u"fnc.start"_s || method == u"fnc.stop"_s) {
    plugins.fncOn = method == u"fnc.start"_s;
    setStatusBits(statusCode, kFncEnabledBit | kFncWorkingBit, plugins.fncOn);
    return pluginReply(0, QString(),
                 QJsonObject{{u"bandwidth"_s, 4}, {u"mapping_total"_s, plugins.ruleLimit},
                             {u"mapping_used"_s, plugins.rules.size()}, {u"product_name"_s, u"Glimmerbox Free"_s}});
  }
  if (!method.startsWith(u"fnc.mapping."_s)) return pluginReply(kInvalidArgument, u"unknown method: "_s + method);
  if (!plugins.fncOn) return pluginReply(kFncOff, u"fnc is off"_s);
  if (method == u"fnc.mapping.list"_s) {
    QJsonArray items;
    for (const QJsonObject& rule : plugins.rules) items.append(rule);
    return pluginReply(0, QString(), QJsonObject{{u"real_name_status"_s, plugins.realNameStatus}, {u"items"_s, items}});
  }
  const QString id = partnerField(fields, u"id"_s);
  if (method == u"fnc.mapping.create"_s) {
    // With a limit of 5, the sixth create is refused. The envelope carries the general error and
    // the payload the specific code.
    if (plugins.rules.size() >= plugins.ruleLimit) {
      return pluginReply(kInvalidArgument, u"mapping limit"_s,
                   QJsonObject{{u"code"_s, kRuleLimitReached}, {u"message"_s, u"mapping limit reached"_s}});
    }
    const QString localAddr = partnerField(fields, u"local_addr"_s);
    if (!localAddr.contains(u':')) return pluginReply(kInvalidArgument, u"local_addr needs host:port"_s);
    // Taken only after the checks, so a refused create uses up no id. Ids are not reused after a
    // delete, which keeps the public ports distinct: rule 3 gets port 20003.
    const int ruleId = plugins.nextRuleId++;
    const QJsonObject rule{{u"id"_s, QString::number(ruleId)},
                           {u"name"_s, partnerField(fields, u"name"_s)},
                           {u"protocol"_s, partnerField(fields, u"protocol"_s).toUpper()},
                           {u"local_addr"_s, localAddr},
                           {u"public_addr"_s, u"m%1.glimmer.invalid:%2"_s.arg(remoteId).arg(20000 + ruleId)},
                           {u"enabled"_s, partnerField(fields, u"enabled"_s) != u"false"_s},
                           {u"status"_s, u"running"_s},
                           {u"err_msg"_s, QString()}};
    plugins.rules.append(rule);
    return pluginReply(0, QString(), rule);
  }
  for (qsizetype i = 0; i < plugins.rules.size(); ++i) {
    if (plugins.rules[i].value(u"id"_s).toString() != id) continue;
    if (method == u"fnc.mapping.delete"_s) {
      plugins.rules.removeAt(i);
      return pluginReply(0, QString(), QJsonObject{});
    }
    // A reference, so the inserts below change the stored rule; fields that were not sent keep
    // their values.
    QJsonObject& rule = plugins.rules[i];
    for (const QString& key : {u"name"_s, u"protocol"_s, u"local_addr"_s}) {
      if (partnerHasField(fields, key)) rule.insert(key, key == u"protocol"_s ? partnerField(fields, key).toUpper() : partnerField(fields, key));
    }
    // Only "true" enables here, whereas create enables unless the text is "false".
    if (partnerHasField(fields, u"enabled"_s)) rule.insert(u"enabled"_s, partnerField(fields, u"enabled"_s) == u"true"_s);
    return pluginReply(0, QString(), rule);
  }
  return pluginReply(kInvalidArgument, u"no mapping "_s + id);
}

std::optional<qint64> credentialFault(const PluginHost& plugins, const QString& method, const PluginFields& fields,
                                      const std::function<std::optional<QString>(const QString&)>& decipher) {
  static const QSet<QString> guarded{u"qfl.start"_s, u"fnc.start"_s, u"fnc.mapping.create"_s, u"fnc.mapping.update"_s};
  // Stop, state, list and delete need no credentials.
  if (!guarded.contains(method)) return std::nullopt;
  // A password field decides alone: when it is wrong, a valid credit_key beside it is not tried.
  if (partnerHasField(fields, u"password"_s)) {
    const std::optional<QString> plain = decipher(partnerField(fields, u"password"_s));
    // A failed decipher counts as wrong, and a host without an access password accepts none.
    if (plain && !plugins.accessPassword.isEmpty() && *plain == plugins.accessPassword) {
      return std::nullopt;
    }
    return kWrongCredentials;
  }
  if (partnerHasField(fields, u"credit_key"_s)) {
    const QString key = partnerField(fields, u"credit_key"_s);
    if (!key.isEmpty() && key == plugins.creditKey) return std::nullopt;
    // An empty key counts as not given, unlike an empty password, which is wrong.
    return key.isEmpty() ? kNoCredentials : kWrongCredentials;
  }
  return kNoCredentials;
}


PluginFields fieldsOfJson(const QString& objectText) {
  PluginFields fields;
  // Text that is not a JSON object yields no fields.
  const QJsonObject object = QJsonDocument::fromJson(objectText.toUtf8()).object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    const QJsonValue value = it.value();
    QString text;
    if (value.isString()) {
      text = value.toString();
    } else if (value.isBool()) {
      text = value.toBool() ? u"true"_s : u"false"_s;
    } else if (value.isDouble()) {
      // Seventeen significant digits preserve a double exactly; whole numbers stay plain, so an id
      // sent as 3 becomes "3" and matches the stored text id.
      text = QString::number(value.toDouble(), 'g', 17);
    } else if (value.isNull()) {
      text = u"null"_s;
    }
    // Arrays and nested objects keep their key but get an empty text.
    fields.append({it.key(), text});
  }
  return fields;
}

QString methodOfFunction(const QString& function) {
  static const QHash<QString, QString> methods{
      {u"plugin_start_qfl"_s, u"qfl.start"_s},          {u"plugin_stop_qfl"_s, u"qfl.stop"_s},
      {u"plugin_state_qfl"_s, u"qfl.state"_s},          {u"plugin_start_fnc"_s, u"fnc.start"_s},
      {u"plugin_stop_fnc"_s, u"fnc.stop"_s},            {u"plugin_mapping_create_fnc"_s, u"fnc.mapping.create"_s},
      {u"plugin_mapping_list_fnc"_s, u"fnc.mapping.list"_s}, {u"plugin_mapping_update_fnc"_s, u"fnc.mapping.update"_s},
      {u"plugin_mapping_delete_fnc"_s, u"fnc.mapping.delete"_s}};
  // An unlisted name gives an empty method, which runMethod answers as unknown unless a reply is
  // scripted for it.
  return methods.value(function);
}

}  // namespace vn::partner_plugins
