// Scenario rules of the stand-in core: which call a rule matches and what a connection start
// posts under each named scenario.

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "scenario_rules.h"

using namespace Qt::Literals::StringLiterals;
using vn::core_standin::ScenarioRule;
using vn::core_standin::ScenarioRules;

namespace {

// "<delay>:<scope>/<state or type>/<error>" for each post.
QStringList describe(const QList<vn::core_standin::TimedPost>& posts) {
  QStringList lines;
  for (const auto& post : posts) {
    const QJsonObject header = post.command.value("header"_L1).toObject();
    const QJsonArray args = header.value("args"_L1).toArray();
    const qint64 scope = header.value("scope"_L1).toInteger();
    const QString detail = scope == 1 ? QString::number(args[0].toObject().value("l"_L1).toInteger()) + u"/"_s +
                                            QString::number(args[1].toObject().value("l"_L1).toInteger())
                                      : QString::number(header.value("type"_L1).toInteger());
    lines << QString::number(post.delayMs) + u":"_s + QString::number(scope) + u"/"_s + detail;
  }
  return lines;
}

ScenarioRule named(const QString& name) {
  ScenarioRule rule;
  rule.fn = u"connect_plugin"_s;
  rule.name = name;
  return rule;
}

TEST(ScenarioRulesTest, NamedScenariosPostTheirConnectionEvents) {
  const QJsonArray first{QJsonObject{{u"cmd"_s, u"post"_s},
                                     {u"header"_s, QJsonObject{{u"scope"_s, 7}, {u"type"_s, 3}}}}};
  struct Case {
    std::optional<ScenarioRule> rule;
    QStringList expected;
  };
  const QList<Case> cases = {
      {std::nullopt, {u"20:1/3/0"_s, u"0:7/3"_s}},
      {named(u"fail 2 5"_s), {u"20:1/4/5"_s, u"20:1/4/5"_s}},
      {named(u"fail14"_s), {u"20:1/14/0"_s}},
      {named(u"hang"_s), {}},
      {named(u"drop-after 300 7"_s), {u"20:1/3/0"_s, u"0:7/3"_s, u"300:1/4/7"_s}},
      {named(u"normal-end"_s), {u"20:1/3/0"_s, u"0:7/3"_s, u"20:1/4/49152"_s}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(ScenarioRules::connectPosts(c.rule, 101, 7, first)), c.expected)
        << (c.rule ? c.rule->name.toStdString() : "default");
  }
}

TEST(ScenarioRulesTest, RulesMatchByKindEntityAndCallNumber) {
  ScenarioRules& rules = ScenarioRules::instance();
  rules.clear();
  EXPECT_EQ(rules.add(QJsonObject{{u"fn"_s, u"connect_plugin"_s}, {u"kind"_s, 7}, {u"nth"_s, 2},
                                  {u"name"_s, u"fail 1 9"_s}}),
            QString());
  EXPECT_EQ(rules.add(QJsonObject{{u"fn"_s, u"connect_plugin"_s}, {u"entity"_s, 300}, {u"hold"_s, true}}), QString());
  EXPECT_FALSE(rules.match(u"connect_plugin"_s, 7, 1).has_value());
  const auto second = rules.match(u"connect_plugin"_s, 7, 2);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->name, u"fail 1 9"_s);
  EXPECT_FALSE(rules.match(u"connect_plugin"_s, 7, 3).has_value());
  EXPECT_FALSE(rules.match(u"connect_plugin"_s, 1, 4).has_value());
  const auto held = rules.match(u"connect_plugin"_s, 1, 300);
  ASSERT_TRUE(held.has_value());
  EXPECT_TRUE(held->hold);
  EXPECT_FALSE(rules.match(u"disconnect_plugin"_s, 1, 300).has_value());
  rules.clear();
}

TEST(ScenarioRulesTest, MalformedRulesAreRefusedWithTheirReason) {
  ScenarioRules& rules = ScenarioRules::instance();
  rules.clear();
  EXPECT_EQ(rules.add(QJsonObject{{u"name"_s, u"hang"_s}}), u"a scenario needs \"fn\""_s);
  EXPECT_EQ(rules.add(QJsonObject{{u"fn"_s, u"connect_plugin"_s}, {u"name"_s, u"explode"_s}}),
            u"unknown scenario: explode"_s);
  EXPECT_EQ(rules.add(QJsonObject{{u"fn"_s, u"connect_plugin"_s}, {u"kind"_s, u"7"_s}}), u"\"kind\" is not a number"_s);
  EXPECT_EQ(rules.add(QJsonObject{{u"fn"_s, u"connect_plugin"_s}, {u"posts"_s, 3}}), u"\"posts\" is not a list"_s);

  QTemporaryDir folder;
  QFile file(folder.filePath(u"rules.jsonl"_s));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("# comment\n{\"fn\":\"connect_plugin\",\"name\":\"hang\"}\n\nnot json\n");
  file.close();
  EXPECT_EQ(rules.loadFile(file.fileName()), u"scenario file line 4: not a JSON object"_s);
  EXPECT_EQ(rules.match(u"connect_plugin"_s, 1, 1)->name, u"hang"_s);
  EXPECT_TRUE(rules.loadFile(folder.filePath(u"missing"_s)).startsWith(u"cannot read scenario file"_s));
  rules.clear();
}

}  // namespace
