/*
 * Parses scripted rules from JSON and finds the one that applies to a request. A rule is checked
 * once in fromJson(), so matching can rely on its values. For each request the form fields are
 * split into pairs by standinFormFields(), and take() returns the first rule that fits them along
 * with the host, method and path, counting down its remaining uses.
 */
#include "standin_rules.h"

#include <QtCore/QUrl>

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

// On a fault the result is empty and the error text is set; on success the error is left
// untouched.
std::optional<StandinRule> StandinRule::fromJson(const QJsonObject& json, QString* error) {
  StandinRule rule;
  rule.path = json.value(u"path"_s).toString();
  if (rule.path.isEmpty()) {
    *error = u"rule needs a path"_s;
    return std::nullopt;
  }
  rule.host = json.value(u"host"_s).toString();
  // Request methods are compared with case, so "post" in a rule has to become "POST" to match.
  rule.method = json.value(u"method"_s).toString().toUpper();
  // A status given as text, such as "404", is no number to toInt() and gives 200.
  rule.status = json.value(u"status"_s).toInt(200);
  if (rule.status < 100 || rule.status > 599) {
    *error = u"status out of range"_s;
    return std::nullopt;
  }
  rule.headers = json.value(u"headers"_s).toObject();
  rule.body = json.value(u"body"_s);
  rule.delayMs = qMax(0, json.value(u"delayMs"_s).toInt(0));
  rule.close = json.value(u"close"_s).toBool(false);
  rule.etag = json.value(u"etag"_s).toString();
  // A negative count means no limit, and 0 makes a rule that never matches.
  rule.times = json.value(u"times"_s).toInt(-1);
  rule.logBody = json.value(u"logBody"_s).toBool(true);
  const QJsonValue fields = json.value(u"field"_s);
  if (!fields.isUndefined() && !fields.isNull()) {
    if (!fields.isObject()) {
      *error = u"field must be an object of names and values"_s;
      return std::nullopt;
    }
    const QJsonObject named = fields.toObject();
    for (auto it = named.begin(); it != named.end(); ++it) {
      if (!it.value().isString() && !it.value().isDouble()) {
        *error = u"field value of "_s + it.key() + u" must be a text or a number"_s;
        return std::nullopt;
      }
    }
    rule.fields = named;
  }
  return rule;
}

// "a=1&b&c=x%20y" gives a with "1", b with an empty value and c with "x y"; a plus sign stays a
// plus. Body pairs come before those of the query, so the body wins when both hold the same name.
QList<std::pair<QString, QString>> standinFormFields(const QByteArray& body, const QString& query) {
  QList<std::pair<QString, QString>> fields;
  const auto add = [&fields](const QByteArray& text) {
    for (const QByteArray& pair : text.split('&')) {
      if (pair.isEmpty()) continue;
      const qsizetype at = pair.indexOf('=');
      const QByteArray key = at < 0 ? pair : pair.left(at);
      const QByteArray value = at < 0 ? QByteArray() : pair.mid(at + 1);
      fields.append({QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value)});
    }
  };
  // A JSON or multipart body has no pairs to match; only the query then.
  const QByteArray trimmed = body.trimmed();
  if (!trimmed.startsWith('{') && !trimmed.startsWith('[') && !trimmed.startsWith("--")) add(body);
  add(query.toUtf8());
  return fields;
}

namespace {

QString fieldText(const QJsonValue& value) {
  // Form values are texts, so a number is compared in its whole-number form: 42 becomes "42".
  if (value.isDouble()) return QString::number(value.toInteger(qint64(value.toDouble())));
  return value.toString();
}

// A missing name fails even where the rule asks for an empty value.
bool formHas(const QList<std::pair<QString, QString>>& form, const QString& name, const QString& value) {
  for (const auto& [key, text] : form) {
    if (key == name) return text == value;  // the first occurrence is the one servers read
  }
  return false;
}

}  // namespace

bool StandinRule::matches(const QString& hostName, const QString& requestMethod, const QString& requestPath,
                          const QList<std::pair<QString, QString>>& form) const {
  if (times == 0) {
    return false;
  }
  if (!host.isEmpty() && host != hostName) {
    return false;
  }
  if (!method.isEmpty() && method != requestMethod) {
    return false;
  }
  const bool pathMatches =
      path.endsWith(u'*') ? requestPath.startsWith(path.chopped(1)) : path == requestPath;
  if (!pathMatches) {
    return false;
  }
  // Every named field must match; a rule without fields passes straight through.
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (!formHas(form, it.key(), fieldText(it.value()))) {
      return false;
    }
  }
  return true;
}

// Rules are tried in list order, so an earlier broad rule hides a later specific one until its
// uses run out.
std::optional<StandinRule> StandinRules::take(const QString& host, const QString& method, const QString& path,
                                              const QList<std::pair<QString, QString>>& form) {
  for (StandinRule& rule : _rules) {
    if (rule.matches(host, method, path, form)) {
      // With times at 2, two requests get this rule and the third falls through to the next match.
      // Unlimited rules are negative and stay unchanged.
      if (rule.times > 0) {
        --rule.times;
      }
      // The caller gets a copy, whose count is already reduced: a rule on its last use is returned
      // with 0.
      return rule;
    }
  }
  return std::nullopt;
}

}  // namespace vn::backend
