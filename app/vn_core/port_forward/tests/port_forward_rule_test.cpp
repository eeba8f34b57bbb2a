#include <QtCore/QCborArray>

#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "port_forward_manager.h"
#include "port_forward_rule.h"

using namespace Qt::Literals::StringLiterals;

// Rules arrive from other engines: missing values take their defaults, other items than maps
// are skipped, and a value of the wrong kind is refused rather than read as something else.
TEST(PortForwardRuleTest, RulesAreReadFromListsOfMapsAndWrongKindsAreRefused) {
  const QCborArray list{
      QCborMap{{u"localPort"_s, u"8080"_s}, {u"host"_s, u"10.0.0.2"_s}, {u"remotePort"_s, u"80"_s},
               {u"enabled"_s, true}, {u"errNo"_s, -1.0}},
      u"no rule"_s,
      1,
      QCborMap{{u"host"_s, u"h"_s}, {u"localPort"_s, QCborValue(QCborValue::Null)},
               {u"errNo"_s, std::numeric_limits<double>::quiet_NaN()}}};
  const QList<PortForwardRule> rules = PortForwardRule::parsePortForwardList(list);
  ASSERT_EQ(rules.size(), 2);
  EXPECT_EQ(rules[0], (PortForwardRule{u"8080"_s, u"10.0.0.2"_s, u"80"_s, true, -1}));
  EXPECT_EQ(rules[1], (PortForwardRule{u""_s, u"h"_s, u""_s, false, 0}));
  EXPECT_EQ(rules[0].toMap(), (QCborMap{{u"localPort"_s, u"8080"_s}, {u"host"_s, u"10.0.0.2"_s},
                                        {u"remotePort"_s, u"80"_s}, {u"enabled"_s, true},
                                        {u"errNo"_s, -1}}));
  EXPECT_EQ(PortForwardRule::parsePortForwardList(QCborArray{1, QCborMap{{u"host"_s, u"h"_s}}}),
            (QList<PortForwardRule>{{u""_s, u"h"_s, u""_s, false, 0}}));
  for (const QCborValue& notAList : {QCborValue(u"[]"_s), QCborValue(QCborMap{{u"host"_s, u"h"_s}}), QCborValue()}) {
    EXPECT_TRUE(PortForwardRule::parsePortForwardList(notAList).isEmpty());
  }
  for (const QCborMap& wrong : {QCborMap{{u"localPort"_s, 5}}, QCborMap{{u"enabled"_s, u"true"_s}},
                                QCborMap{{u"host"_s, true}}, QCborMap{{u"errNo"_s, u"-1"_s}}}) {
    EXPECT_THROW(PortForwardRule::parsePortForwardList(QCborArray{wrong}), std::invalid_argument)
        << QCborValue(wrong).toDiagnosticNotation().toStdString();
  }
}

TEST(PortForwardRuleTest, TheManagerCreatesAModelOnlyOnceAndForgetsIt) {
  PortForwardManager& manager = PortForwardManager::share();
  manager.clear();
  EXPECT_FALSE(manager.find(u"A"_s));
  const auto created = manager.getModel(u"A"_s, {PortForwardRule{u"1"_s, u"h"_s, u"2"_s, true, 0}});
  const auto again = manager.getModel(u"A"_s, {});
  EXPECT_EQ(created, again);
  EXPECT_EQ(again->rules.size(), 1);
  manager.remove(u"A"_s);
  manager.remove(u"A"_s);
  EXPECT_FALSE(manager.find(u"A"_s));
}
