/*
 * Gives an engine-side channel and a plain one the same name and shows that each keeps its own
 * handler: a call made through one object is answered by the handler set on that same object.
 * Clearing the engine handler leaves the native one answering.
 */
#include "engine_method_channel.h"

#include <gtest/gtest.h>

#include "await_task.h"
#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {
namespace {

using vn::test::awaitTask;

// A channel that carries calls both ways: the engine's handler and the native side's are apart.
TEST(EngineMethodChannelTest, BothEndsOfOneChannelKeepTheirOwnHandlers) {
  const QString name = u"engine_channel_test/both_ways"_s;
  EngineMethodChannel engine(name);
  MethodChannel native(name);
  EXPECT_FALSE(engine.hasHandler());
  engine.setMethodCallHandler(
      [](const MethodCall& call, MethodResult result) { result.success(QString(u"engine "_s + call.method)); });
  native.setMethodCallHandler(
      [](const MethodCall& call, MethodResult result) { result.success(QString(u"native "_s + call.method)); });
  EXPECT_TRUE(engine.hasHandler());
  EXPECT_EQ(awaitTask(engine.invokeMethod(u"fromNative"_s)).toString(), u"engine fromNative"_s);
  EXPECT_EQ(awaitTask(native.invokeMethod(u"fromEngine"_s)).toString(), u"native fromEngine"_s);
  // An empty function unregisters the engine handler; the native call below then proves that the
  // shared name itself is still served.
  engine.setMethodCallHandler({});
  EXPECT_FALSE(engine.hasHandler());
  EXPECT_THROW(awaitTask(engine.invokeMethod(u"gone"_s)), MissingPluginException);
  EXPECT_EQ(awaitTask(native.invokeMethod(u"still"_s)).toString(), u"native still"_s);
  native.setMethodCallHandler({});
}

}  // namespace
}  // namespace vn::toolkit
