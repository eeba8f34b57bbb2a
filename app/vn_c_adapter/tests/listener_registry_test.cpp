#include <gtest/gtest.h>

#include "listener_managers.h"
#include "plugin_entity_map.h"

namespace {

// Each case uses its own indexes: the registries are engine-wide and keep what they are given.
TEST(PluginEntityMapTest, FindsTheFirstAddedEntryForACoreId) {
  auto& map = PluginEntityMap::instance();
  EXPECT_EQ(map.getIndex(9001), -2);
  map.add(501, {9001, 1});
  map.add(502, {9001, 2});
  EXPECT_EQ(map.getIndex(9001), 501);
  // Replacing keeps the entry's place, so it still answers first.
  map.add(501, {9001, 3});
  EXPECT_EQ(map.getIndex(9001), 501);
  ASSERT_NE(map.find(501), nullptr);
  EXPECT_EQ(map.find(501)->connectorId, 3);
  map.remove(501);
  EXPECT_EQ(map.getIndex(9001), 502);
  map.remove(502);
  EXPECT_EQ(map.getIndex(9001), -2);
  EXPECT_EQ(map.find(502), nullptr);
}

class CountingConnector final : public ConnectorListener {
 public:
  void onEvent(int, int) override { ++calls; }
  int calls = 0;
};

TEST(ListenerManagerTest, LastRegistrationWins) {
  auto& manager = ConnectorListenerManager::instance();
  EXPECT_EQ(manager.getListener(601), nullptr);
  auto first = std::make_shared<CountingConnector>();
  auto second = std::make_shared<CountingConnector>();
  manager.addListener(601, first);
  EXPECT_EQ(manager.getListener(601), first);
  manager.addListener(601, second);
  EXPECT_EQ(manager.getListener(601), second);
  EXPECT_EQ(manager.getListener(602), nullptr);
  // The kinds are separate registries.
  EXPECT_EQ(ControlPowerListenerManager::instance().getListener(601), nullptr);
}

}  // namespace
