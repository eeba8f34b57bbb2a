#include <memory>

#include "core_dispatch_fixture.h"
#include "listener_managers.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::core_link::test;

namespace {

using CoreRoutingTest = CoreDispatchTest;

TEST_F(CoreRoutingTest, AnUnmappedIdCallsNothing) {
  dispatch(message(headerBytes(2, 1, static_cast<quint32>(coreId + 100000))));
  dispatch(message(headerBytes(5, 1, static_cast<quint32>(coreId + 100000))));
  EXPECT_TRUE(calls().isEmpty());
  // The console decoder drops an unrouted message before its own console line.
  EXPECT_TRUE(console().isEmpty());
}

TEST_F(CoreRoutingTest, TheFirstEntryForACoreIdGetsTheMessage) {
  auto secondCalls = std::make_shared<QStringList>();
  const int secondIndex = index + 10000;
  vn::core_link::registerPrintingListeners(secondIndex,
                                           [secondCalls](const QString& call) { secondCalls->append(call); });
  PluginEntityMap::instance().add(secondIndex, PluginEntityInfo{coreId, 0});
  dispatch(2, 1);
  PluginEntityMap::instance().remove(secondIndex);
  EXPECT_EQ(calls(), QStringList{u"ControlDesktopListener.onNewFrameEvent()"_s});
  EXPECT_TRUE(secondCalls->isEmpty());
}

TEST_F(CoreRoutingTest, AReplacedListenerGetsNothingMore) {
  dispatch(2, 1);
  auto replacementCalls = std::make_shared<QStringList>();
  vn::core_link::registerPrintingListeners(
      index, [replacementCalls](const QString& call) { replacementCalls->append(call); });
  dispatch(2, 8);
  EXPECT_EQ(calls(), QStringList{u"ControlDesktopListener.onNewFrameEvent()"_s});
  EXPECT_EQ(*replacementCalls, QStringList{u"ControlDesktopListener.onImageUpdate()"_s});
}

TEST_F(CoreRoutingTest, ConnectorMessagesArePrintedWithOrWithoutAListener) {
  // Scope 1 routes by the plug-in id in args[0], not by the header id.
  dispatch(message(headerBytes(1, 0, 0, {{coreId, 3}, {0, 0}})));
  ASSERT_EQ(console().size(), 1);
  EXPECT_TRUE(console().at(0).endsWith(
      u" [native-log][dispatch] pluginid "_s + QString::number(coreId) + u", state 3, error 0"_s));
  EXPECT_EQ(calls(), QStringList{u"ConnectorListener.onEvent(3, 0)"_s});

  clearRecords();
  dispatch(message(headerBytes(1, 0, 0, {{4, 3}, {0, 0}})));
  EXPECT_TRUE(calls().isEmpty());
  ASSERT_EQ(console().size(), 1);
  EXPECT_TRUE(console().at(0).endsWith(u" [native-log][dispatch] pluginid 4, state 3, error 0"_s));
  // The error is the second half of args[1].
  clearRecords();
  dispatch(message(headerBytes(1, 0, 0, {{coreId, 4}, {99, -7}})));
  EXPECT_EQ(calls(), QStringList{u"ConnectorListener.onEvent(4, -7)"_s});
}

}  // namespace
