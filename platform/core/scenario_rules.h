#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace vn::core_standin {

// One post of a scenario: a "post" command sent from the core thread `delayMs` after the call.
struct TimedPost {
  qint64 delayMs = 0;
  QJsonObject command;
};

// Scripted behaviour of one core function. A rule names the function ("fn"), optionally a match
// ("kind", "entity", "nth": the n-th matching call, from 1) and its effect: "name", one of
//   "ok"                 connected (the default without a rule)
//   "fail N E"           N connection events with state 4 and error E, no connected event
//   "fail14 [E]"         one connection event with state 14 and error E (default 0)
//   "hang"               nothing is posted
//   "drop-after T [E]"   connected, then T ms later state 4 with error E (default 0)
//   "normal-end"         connected, then state 4 with error 49152 (the session ended normally)
// or explicit "posts" [{"delay_ms", "scope", "type", "args", "payload"}]; "result" replaces the
// function's result; "hold": true keeps the call from returning until "release". A rule without
// "nth" applies to every matching call; the newest matching rule wins.
struct ScenarioRule {
  QString fn;
  std::optional<qint64> kind;
  std::optional<qint64> entity;
  std::optional<qint64> nth;
  QString name;
  std::optional<QJsonArray> posts;
  std::optional<QJsonValue> result;
  bool hold = false;
  qint64 matched = 0;
};

class ScenarioRules final {
 public:
  static ScenarioRules& instance();

  // Adds the rule of a control command or a file line; an error text when it is malformed.
  QString add(const QJsonObject& rule);
  // One rule per line; blank lines and lines starting with "#" are skipped. An error text naming
  // the first bad line, when there is one (the good lines before it stay).
  QString loadFile(const QString& path);
  void clear();

  // The rule that applies to this call, counting the call for every rule it matches.
  std::optional<ScenarioRule> match(const QString& fn, qint64 kind, qint64 entity);
  // The posts of a connection start of `entity` under `rule` (the default without one), `frames`
  // and the kind's first event after a connected event.
  static QList<TimedPost> connectPosts(const std::optional<ScenarioRule>& rule, qint64 entity, qint64 kind,
                                       const QJsonArray& firstEvent);

  // Blocks the calling thread until the next release; `arrived` runs once the wait counts, so a
  // release sent after it is never missed.
  void waitForRelease(const std::function<void()>& arrived = {});
  void release();

 private:
  ScenarioRules() = default;

  std::mutex _mutex;
  std::condition_variable _released;
  qint64 _releases = 0;
  std::vector<ScenarioRule> _rules;
};

}  // namespace vn::core_standin
