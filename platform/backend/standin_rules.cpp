#include "standin_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

std::optional<StandinRule> StandinRule::fromJson(const QJsonObject& json, QString* error) {
  StandinRule rule;
  rule.path = json.value(u"path"_s).toString();
  if (rule.path.isEmpty()) {
    *error = u"rule needs a path"_s;
    return std::nullopt;
  }
  rule.host = json.value(u"host"_s).toString();
  rule.method = json.value(u"method"_s).toString().toUpper();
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
  rule.times = json.value(u"times"_s).toInt(-1);
  return rule;
}

bool StandinRule::matches(const QString& hostName, const QString& requestMethod,
                          const QString& requestPath) const {
  if (times == 0) {
    return false;
  }
  if (!host.isEmpty() && host != hostName) {
    return false;
  }
  if (!method.isEmpty() && method != requestMethod) {
    return false;
  }
  if (path.endsWith(u'*')) {
    return requestPath.startsWith(path.chopped(1));
  }
  return path == requestPath;
}

std::optional<StandinRule> StandinRules::take(const QString& host, const QString& method,
                                              const QString& path) {
  for (StandinRule& rule : _rules) {
    if (rule.matches(host, method, path)) {
      if (rule.times > 0) {
        --rule.times;
      }
      return rule;
    }
  }
  return std::nullopt;
}

}  // namespace vn::backend
