#include "default_rule_runner.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "shared_preferences_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool ruleFlag(const QJsonValue& value) {
  if (value.isBool()) {
    return value.toBool();
  }
  if (value.isDouble()) {
    return value.toDouble() > 0;
  }
  const QString text = value.isString() ? value.toString() : QString();
  return text == u"1"_s || text == u"true"_s;
}

}  // namespace

DefaultRuleRunner::DefaultRuleRunner(QString preferenceKey, QStringList rules)
    : _preferenceKey(std::move(preferenceKey)), _order(std::move(rules)) {
  for (const QString& rule : _order) {
    _done[rule] = false;
  }
}

bool DefaultRuleRunner::isDone(const QString& rule) const {
  const auto found = _done.find(rule);
  return found != _done.end() && found->second;
}

QCoro::Task<> DefaultRuleRunner::initDefaultConfig() {
  if (_walking) {
    _again = true;
    co_return;
  }
  _walking = true;
  do {
    _again = false;
    try {
      auto run = walk();
      co_await run;
    } catch (...) {
      _walking = false;
      throw;
    }
  } while (_again);
  _walking = false;
}

QCoro::Task<> DefaultRuleRunner::loadRules() {
  auto read = SharedPreferencesUtils::getData(_preferenceKey, QString());
  const QVariant stored = co_await read;
  if (stored.typeId() != QMetaType::QString) {
    co_return;
  }
  const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
  if (!document.isObject()) {
    co_return;
  }
  const QJsonObject object = document.object();
  for (auto& [rule, done] : _done) {
    if (object.contains(rule)) {
      done = ruleFlag(object.value(rule));
    }
  }
}

QCoro::Task<> DefaultRuleRunner::walk() {
  auto load = loadRules();
  co_await load;
  for (const QString& rule : _order) {
    if (_done[rule]) {
      continue;
    }
    auto run = runRule(rule);
    co_await run;
    _done[rule] = true;
  }
  // Written in rule order (a JSON object would sort the names).
  QStringList members;
  for (const QString& rule : _order) {
    members.append(QString::fromUtf8(QJsonDocument(QJsonArray{rule}).toJson(QJsonDocument::Compact))
                       .mid(1).chopped(1) +
                   (_done[rule] ? u":true"_s : u":false"_s));
  }
  const QString text = u"{"_s + members.join(u',') + u"}"_s;
  auto write = SharedPreferencesUtils::setData(_preferenceKey, text);
  co_await write;
}
