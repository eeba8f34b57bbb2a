// The demo's visitors: the service commands `scripts/demo-stack visitor` sends, and how the
// stand-in service lists a visitor's connection and announces its start and stop.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include "stack_visitor.h"
#include "visitor_table.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::demo_stack::visitorServiceCommand;
using vn::demo_stack::VisitorOptions;
using vn::service_standin::VisitorTable;

TEST(StackVisitorTest, TheScriptsFormsBecomeServiceCommands) {
  QString error;
  const auto connect = visitorServiceCommand({u"connect"_s}, VisitorOptions{u"Ann"_s, u"desktop"_s, u"windows"_s}, &error);
  ASSERT_TRUE(connect);
  EXPECT_EQ(*connect, (QJsonObject{{u"cmd"_s, u"visitor-connect"_s}, {u"peer"_s, u"Ann"_s}, {u"plugin"_s, u"desktop"_s},
                                   {u"os"_s, u"windows"_s}}));
  EXPECT_EQ(visitorServiceCommand({u"connect"_s}, {}, &error), (QJsonObject{{u"cmd"_s, u"visitor-connect"_s}}));
  EXPECT_EQ(visitorServiceCommand({u"leave"_s, u"4"_s}, {}, &error),
            (QJsonObject{{u"cmd"_s, u"visitor-leave"_s}, {u"index"_s, 4}}));
  for (const QStringList& bad : {QStringList{}, QStringList{u"leave"_s}, QStringList{u"leave"_s, u"x"_s},
                                 QStringList{u"leave"_s, u"-1"_s}, QStringList{u"connect"_s, u"2"_s},
                                 QStringList{u"dance"_s}}) {
    error.clear();
    EXPECT_FALSE(visitorServiceCommand(bad, {}, &error)) << bad.join(u' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(StackVisitorTest, TheServiceListsEachConnectionAndAnnouncesItsKind) {
  VisitorTable table;
  QString error;
  const auto ann = table.connect(QJsonObject{{u"peer"_s, u"Ann"_s}}, 1000, &error);
  ASSERT_TRUE(ann);
  EXPECT_EQ(ann->value(u"index"_s).toInteger(), 1);
  EXPECT_EQ(ann->value(u"plugin"_s).toString(), u"desktop"_s);
  EXPECT_EQ(ann->value(u"os"_s).toString(), u"windows"_s);
  EXPECT_EQ(ann->value(u"time"_s).toInteger(), 1000);
  EXPECT_EQ(ann->value(u"clientid"_s).toString(), u"visitor-ann"_s);
  const auto sound = table.connect(
      QJsonObject{{u"peer"_s, u"Ann"_s}, {u"plugin"_s, u"soundv2"_s}, {u"session"_s, ann->value(u"session"_s)}}, 1000,
      &error);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->value(u"index"_s).toInteger(), 2);
  const QJsonArray listed = QJsonDocument::fromJson(table.listText().toUtf8()).array();
  ASSERT_EQ(listed.size(), 2);
  EXPECT_EQ(listed.at(1).toObject().value(u"session"_s), ann->value(u"session"_s));
  EXPECT_EQ(VisitorTable::featureMessage(1051, 1, VisitorTable::featureKind(u"desktop"_s)).value(u"items"_s).toArray(),
            (QJsonArray{1, 5}));
  EXPECT_EQ(VisitorTable::featureKind(u"extendscreen"_s), 13);
  // A listed index, a bad index or a name that is no text is refused and lists nothing.
  EXPECT_FALSE(table.connect(QJsonObject{{u"index"_s, 2}}, 1000, &error));
  EXPECT_FALSE(table.connect(QJsonObject{{u"index"_s, u"x"_s}}, 1000, &error));
  EXPECT_FALSE(table.connect(QJsonObject{{u"peer"_s, 5}}, 1000, &error));
  EXPECT_EQ(table.entries().size(), 2);
  EXPECT_TRUE(table.leave(1));
  EXPECT_FALSE(table.leave(1));
  EXPECT_FALSE(table.contains(1));
  EXPECT_TRUE(table.contains(2));
}

}  // namespace
