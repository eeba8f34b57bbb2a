// The plug-in manager's own bookkeeping, without a core: indices, unknown plug-ins, and a start
// asked for before the connector was handed over.

#include <gtest/gtest.h>

#include "connector_wrapper.h"
#include "plugin_entity_map.h"
#include "plugin_manager.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(PluginManagerTest, IndicesCountUpAndAChosenIndexLeavesTheCounter) {
  PluginManager manager;
  EXPECT_EQ(manager.newPlugin(), 1);
  EXPECT_EQ(manager.newPlugin(), 2);
  EXPECT_EQ(manager.newPluginWithId(7), 7);
  EXPECT_EQ(manager.newPlugin(), 3);
  ASSERT_NE(manager.getPlugin(7), nullptr);
  EXPECT_EQ(manager.getPlugin(7)->index(), 7);
  EXPECT_EQ(manager.getPlugin(4), nullptr);

  // A plug-in made again under a kept index replaces it with a fresh, unstarted one.
  Plugin* first = manager.getPlugin(2);
  EXPECT_EQ(manager.newPluginWithId(2), 2);
  EXPECT_NE(manager.getPlugin(2), first);
  EXPECT_FALSE(manager.getPlugin(2)->isStarted());
}

TEST(PluginManagerTest, UnknownAndUnstartedPluginsAreIgnored) {
  PluginManager manager;
  const int index = manager.newPlugin();
  EXPECT_NO_THROW(manager.stopPlugin(index));
  EXPECT_NO_THROW(manager.stopPlugin(99));
  EXPECT_NO_THROW(manager.reStartPlugin(index, u"a"_s, u"s"_s, 0, u"k"_s, std::nullopt, std::nullopt));
  EXPECT_EQ(manager.getProperty(index, 101), nullptr);
  EXPECT_EQ(manager.getProperty(99, 101), nullptr);
  // An unknown index needs no connector.
  EXPECT_NO_THROW(manager.startPlugin(99, u"a"_s, u"s"_s, 1, 5, u"k"_s, std::nullopt, std::nullopt, 0,
                                      QString(), 0, QString(), QString(), QString()));
}

TEST(PluginManagerTest, StartWithoutConnectorFailsClearlyAndMapsNothing) {
  PluginManager manager;
  const int index = manager.newPluginWithId(4711);
  try {
    manager.startPlugin(index, u"a;b"_s, u"s"_s, 1, 5, u"key"_s, std::nullopt, std::nullopt, 0, QString(),
                        0, QString(), QString(), QString());
    FAIL() << "a start without connector must fail";
  } catch (const ConnectorNotSetError& error) {
    EXPECT_NE(std::string(error.what()).find("connector"), std::string::npos);
  }
  EXPECT_THROW(manager.startPluginSplit(index), ConnectorNotSetError);
  EXPECT_EQ(PluginEntityMap::instance().find(index), nullptr);
  EXPECT_FALSE(manager.getPlugin(index)->isStarted());
}

TEST(AddressSummaryTest, NamesTheMarkedEntriesHttpFirst) {
  struct Case {
    QString list;
    QString summary;
  };
  const Case cases[] = {
      {QString(), u"*** address: "_s},
      {u"udp://1.2.3.4/desktop;https://h/desktop;"_s, u"*** address: "_s},
      {u"PHSRC-udp://a;PHSRC-HTTP://b;x;PHSRC-HTTP://c;"_s,
       u"*** address: PHSRC-HTTP://b, PHSRC-HTTP://c, PHSRC-udp://a"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vn::c_adapter::addressListSummary(c.list), c.summary) << c.list.toStdString();
  }
}

}  // namespace
