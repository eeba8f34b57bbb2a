#include <QtCore/QCborArray>

#include <limits>

#include <gtest/gtest.h>

#include "port_forward_manager.h"
#include "port_forward_rule.h"

using namespace Qt::Literals::StringLiterals;

// Rules arrive from other engines: whatever the values, a rule is read without a crash and
// without inventing a working rule out of a broken one.
TEST(PortForwardRuleTest, RulesAreReadTolerantlyFromListsOfMaps) {
  const QCborArray list{
      QCborMap{{u"localPort"_s, 8080}, {u"host"_s, u"10.0.0.2"_s}, {u"remotePort"_s, u"80"_s},
               {u"enabled"_s, true}, {u"errNo"_s, -1.0}},
      u"no rule"_s,
      QCborMap{{u"enabled"_s, u"true"_s}, {u"errNo"_s, std::numeric_limits<double>::quiet_NaN()}},
      QCborMap{{u"errNo"_s, 1e300}}};
  const QList<PortForwardRule> rules = PortForwardRule::parsePortForwardList(list);
  ASSERT_EQ(rules.size(), 3);
  EXPECT_EQ(rules[0], (PortForwardRule{u"8080"_s, u"10.0.0.2"_s, u"80"_s, true, -1}));
  EXPECT_EQ(rules[1], PortForwardRule{});  // a text is no "enabled"; NaN is no error number
  EXPECT_EQ(rules[2].errNo, 0);
  EXPECT_EQ(rules[0].toMap(), (QCborMap{{u"localPort"_s, u"8080"_s}, {u"host"_s, u"10.0.0.2"_s},
                                        {u"remotePort"_s, u"80"_s}, {u"enabled"_s, true},
                                        {u"errNo"_s, -1}}));
  for (const QCborValue& notAList : {QCborValue(u"[]"_s), QCborValue(QCborMap()), QCborValue()}) {
    EXPECT_TRUE(PortForwardRule::parsePortForwardList(notAList).isEmpty());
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
