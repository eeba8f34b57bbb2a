/*
 * Keeps the process-wide list of scripted rules, picks the one that applies to a call and turns it
 * into the timed posts of a connection start. Rules come in through add, directly or line by line
 * from loadFile; match hands out a copy, which connectPosts reads without touching shared state.
 * The rule list and the release counter share one mutex, so adding, matching, clearing and
 * releasing may happen on different threads.
 */
#include "scenario_rules.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QStringList>

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

constexpr qint64 kFirstPostDelayMs = 20;
constexpr qint64 kNormalEndError = 49152;

// `error` is written only on a bad type, so one string can serve several reads in a row. An absent
// key and an explicit null both mean "not given" and raise no error.
std::optional<qint64> optionalInteger(const QJsonObject& object, const char* key, QString* error) {
  const QJsonValue value = object.value(QLatin1StringView(key));
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isDouble()) {
    *error = u"\""_s + QString::fromLatin1(key) + u"\" is not a number"_s;
    return std::nullopt;
  }
  return value.toInteger();
}

// Packs the four numbers into two header arguments: entity 5, state 4, error 7 gives
// [{h:5,l:4},{h:0,l:7}].
QJsonObject connectionEvent(qint64 entity, qint64 state, qint64 error) {
  const QJsonArray args{QJsonObject{{u"h"_s, entity}, {u"l"_s, state}}, QJsonObject{{u"h"_s, 0}, {u"l"_s, error}}};
  return QJsonObject{{u"cmd"_s, u"post"_s},
                     {u"header"_s, QJsonObject{{u"scope"_s, 1}, {u"type"_s, 0}, {u"id"_s, entity},
                                               {u"reserved"_s, 0}, {u"args"_s, args}}}};
}

// Checks the first word and the word count only: "fail 2 13" passes, "fail 2" does not.
bool knownName(const QStringList& words) {
  if (words.isEmpty()) return false;
  const QString& head = words.first();
  if (head == u"ok"_s || head == u"hang"_s || head == u"normal-end"_s) return words.size() == 1;
  if (head == u"fail"_s) return words.size() == 3;
  if (head == u"fail14"_s) return words.size() <= 2;
  if (head == u"drop-after"_s) return words.size() == 2 || words.size() == 3;
  return false;
}

}  // namespace

ScenarioRules& ScenarioRules::instance() {
  static ScenarioRules rules;
  return rules;
}

QString ScenarioRules::add(const QJsonObject& object) {
  ScenarioRule rule;
  rule.fn = object.value("fn"_L1).toString();
  if (rule.fn.isEmpty()) return u"a scenario needs \"fn\""_s;
  QString error;
  rule.kind = optionalInteger(object, "kind", &error);
  rule.entity = optionalInteger(object, "entity", &error);
  rule.nth = optionalInteger(object, "nth", &error);
  // Checked once after the three reads; with several bad fields the last one read gives the text.
  if (!error.isEmpty()) return error;
  rule.name = object.value("name"_L1).toString();
  if (!rule.name.isEmpty() && !knownName(rule.name.split(u' ', Qt::SkipEmptyParts))) {
    return u"unknown scenario: "_s + rule.name;
  }
  const QJsonValue posts = object.value("posts"_L1);
  if (!posts.isUndefined()) {
    if (!posts.isArray()) return u"\"posts\" is not a list"_s;
    rule.posts = posts.toArray();
  }
  // Tests for the key, not the value, so an explicit null counts as a result to return.
  if (object.contains("result"_L1)) rule.result = object.value("result"_L1);
  rule.hold = object.value("hold"_L1).toBool(false);
  // Everything is validated before the lock is taken, so a rejected object leaves the list as it
  // was.
  std::lock_guard lock(_mutex);
  _rules.push_back(std::move(rule));
  return {};
}

QString ScenarioRules::loadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return u"cannot read scenario file "_s + path;
  int number = 0;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    // Counted before blank lines and "#" lines are skipped, so the number in an error is the
    // line's place in the file.
    ++number;
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    const QString error = document.isObject() ? add(document.object()) : u"not a JSON object"_s;
    if (!error.isEmpty()) return u"scenario file line "_s + QString::number(number) + u": "_s + error;
  }
  return {};
}

void ScenarioRules::clear() {
  std::lock_guard lock(_mutex);
  _rules.clear();
}

// The loop runs to the end because each matching rule must count the call, and later rules
// overwrite `chosen`. With rule A (no nth) and then rule B (nth 2), calls one to three get A, B,
// A.
std::optional<ScenarioRule> ScenarioRules::match(const QString& fn, qint64 kind, qint64 entity) {
  std::lock_guard lock(_mutex);
  std::optional<ScenarioRule> chosen;
  for (ScenarioRule& rule : _rules) {
    if (rule.fn != fn || (rule.kind && *rule.kind != kind) || (rule.entity && *rule.entity != entity)) continue;
    ++rule.matched;
    if (!rule.nth || *rule.nth == rule.matched) chosen = rule;
  }
  return chosen;
}

QList<TimedPost> ScenarioRules::connectPosts(const std::optional<ScenarioRule>& rule, qint64 entity, qint64 kind,
                                             const QJsonArray& firstEvent) {
  Q_UNUSED(kind)
  QList<TimedPost> posts;
  auto connected = [&] {
    posts.append({kFirstPostDelayMs, connectionEvent(entity, 3, 0)});
    for (const QJsonValue& event : firstEvent) posts.append({0, event.toObject()});
  };
  // Explicit posts replace the named behaviour altogether; an empty list therefore posts nothing,
  // not even a connected event.
  if (rule && rule->posts) {
    for (const QJsonValue& value : *rule->posts) {
      QJsonObject header = value.toObject();
      // take removes "delay_ms" and "payload", so what is left is purely the message header.
      const qint64 delay = header.take("delay_ms"_L1).toInteger(0);
      const QJsonValue payload = header.take("payload"_L1);
      if (!header.contains("id"_L1)) header.insert("id"_L1, entity);
      QJsonObject command{{u"cmd"_s, u"post"_s}, {u"header"_s, header}};
      if (!payload.isUndefined()) command.insert("payload"_L1, payload);
      posts.append({delay, command});
    }
    return posts;
  }
  const QStringList words = rule ? rule->name.split(u' ', Qt::SkipEmptyParts) : QStringList();
  // No rule, or a rule without a name, falls back to "ok", so a rule that only sets a result still
  // connects.
  const QString head = words.value(0, u"ok"_s);
  if (head == u"hang"_s) return posts;
  if (head == u"fail"_s) {
    const qint64 count = words.value(1).toLongLong();
    const qint64 error = words.value(2).toLongLong();
    for (qint64 i = 0; i < count; ++i) posts.append({kFirstPostDelayMs, connectionEvent(entity, 4, error)});
    return posts;
  }
  if (head == u"fail14"_s) {
    // For a bare "fail14" the missing word reads as an empty string, which converts to error 0.
    posts.append({kFirstPostDelayMs, connectionEvent(entity, 14, words.value(1).toLongLong())});
    return posts;
  }
  connected();
  if (head == u"drop-after"_s) {
    posts.append({words.value(1).toLongLong(), connectionEvent(entity, 4, words.value(2).toLongLong())});
  } else if (head == u"normal-end"_s) {
    posts.append({kFirstPostDelayMs, connectionEvent(entity, 4, kNormalEndError)});
  }
  return posts;
}

// The mutex is held from reading the counter until the wait starts, so no release can slip in
// between. `arrived` runs under that mutex, so it must not call the methods here that lock it.
void ScenarioRules::waitForRelease(const std::function<void()>& arrived) {
  std::unique_lock lock(_mutex);
  const qint64 seen = _releases;
  if (arrived) arrived();
  // Comparing a counter ignores spurious wake-ups and lets one release free every waiting thread
  // without a flag to reset.
  _released.wait(lock, [this, seen] { return _releases != seen; });
}

void ScenarioRules::release() {
  {
    std::lock_guard lock(_mutex);
    ++_releases;
  }
  _released.notify_all();
}

}  // namespace vn::core_standin
