// The floating ball against a scripted native side: one ball per object, one destroy call, clicks
// routed by ball id and unknown ids ignored.

#include <QtCore/QVariantList>

#include <gtest/gtest.h>

#include "await_task.h"
#include "engine_method_channel.h"
#include "floating_ball.h"
#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FloatingBallTest : public ::testing::Test {
 protected:
  FloatingBallTest() {
    FloatingBallPlatform::setInstance(nullptr);
    vn::toolkit::MethodChannel(u"floating_ball"_s)
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          calls << call.method;
          arguments << call.arguments.toMap();
          if (call.method == u"createFloatingBall"_s) {
            result.success(answerId ? QVariant(nextId++) : QVariant());
          } else {
            result.success(true);
          }
        });
  }
  ~FloatingBallTest() override {
    vn::toolkit::MethodChannel(u"floating_ball"_s).setMethodCallHandler({});
    FloatingBallPlatform::setInstance(nullptr);
  }
  // The native side calling the app back.
  void nativeCalls(const QString& method, const QVariantMap& values) {
    vn::test::awaitTask(vn::toolkit::EngineMethodChannel(u"floating_ball"_s).invokeMethod(method, values));
  }

  QStringList calls;
  QList<QVariantMap> arguments;
  bool answerId = true;
  qint64 nextId = 7;
};

TEST_F(FloatingBallTest, ASecondCreateIsFalseWithoutACallAndDestroyCallsTheNativeSideOnce) {
  int clicks = 0;
  FloatingBall ball({[&clicks] { ++clicks; }, {}});
  const QList<FloatingMenu> menu{{1, u"Hide"_s, false}, {2, u"Stop"_s, true}};
  EXPECT_TRUE(vn::test::awaitTask(ball.createFloatingBall(u"collapsed.png"_s, u"expand.png"_s, menu)));
  ASSERT_EQ(ball.ballId(), 7);
  const QVariantMap sent = arguments.first();
  EXPECT_EQ(sent.value(u"icon"_s).toString(), u"expand.png"_s);
  EXPECT_EQ(sent.value(u"collapsedIcon"_s).toString(), u"collapsed.png"_s);
  EXPECT_EQ(sent.value(u"menu"_s).toList().value(1).toMap(),
            (QVariantMap{{u"id"_s, 2}, {u"name"_s, u"Stop"_s}, {u"separator"_s, true}}));
  EXPECT_FALSE(vn::test::awaitTask(ball.createFloatingBall(u""_s, u""_s, {})));
  EXPECT_EQ(calls, QStringList{u"createFloatingBall"_s});
  ball.destoryFloatingBall();
  ball.destoryFloatingBall();
  EXPECT_EQ(calls, (QStringList{u"createFloatingBall"_s, u"destoryFloatingBall"_s}));
  EXPECT_EQ(arguments.last().value(u"id"_s).toLongLong(), 7);
  nativeCalls(u"OnBallClick"_s, {{u"id"_s, 7}});
  EXPECT_EQ(clicks, 0) << "a destroyed ball's clicks go nowhere";
}

TEST_F(FloatingBallTest, ClicksReachTheBallOfTheirIdAndUnknownIdsAreIgnored) {
  int clicks = 0;
  QList<int> menus;
  FloatingBall ball({[&clicks] { ++clicks; }, [&menus](int id) { menus << id; }});
  ASSERT_TRUE(vn::test::awaitTask(ball.createFloatingBall(u""_s, u""_s, {})));
  nativeCalls(u"OnBallClick"_s, {{u"id"_s, 7}});
  nativeCalls(u"OnMenuClick"_s, {{u"id"_s, 7}, {u"menuId"_s, 2}});
  nativeCalls(u"OnMenuClick"_s, {{u"id"_s, 99}, {u"menuId"_s, 1}});
  nativeCalls(u"OnBallClick"_s, {{u"id"_s, 99}});
  nativeCalls(u"SomethingElse"_s, {{u"id"_s, 7}});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(menus, QList<int>{2});
}

TEST_F(FloatingBallTest, NoAnswerMeansNoBallAndALaterCallTriesAgain) {
  answerId = false;
  FloatingBall ball(FloatingBall::Callbacks{});
  EXPECT_FALSE(vn::test::awaitTask(ball.createFloatingBall(u""_s, u""_s, {})));
  EXPECT_FALSE(ball.ballId().has_value());
  answerId = true;
  EXPECT_TRUE(vn::test::awaitTask(ball.createFloatingBall(u""_s, u""_s, {})));
  EXPECT_EQ(calls.count(u"createFloatingBall"_s), 2);
}

}  // namespace
