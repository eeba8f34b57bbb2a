// The mouse helper's calls as its native side receives them, and its defaults for empty answers.
#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

#include "await_task.h"
#include "method_channel.h"
#include "mouse_helper.h"
#include "recording_logger.h"
#include "standard_codec.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class MouseHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vn::toolkit::MethodChannel(u"mouse_helper/mouse_event"_s)
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          calls.append({call.method, call.arguments});
          result.success(answers.value(call.method));
        });
  }
  void TearDown() override { vn::toolkit::MethodChannel(u"mouse_helper/mouse_event"_s).setMethodCallHandler({}); }

  QList<std::pair<QString, QVariant>> calls;
  QHash<QString, QVariant> answers;
};

TEST_F(MouseHelperTest, CallsCarryTheirNamedArguments) {
  vn::test::awaitTask(MouseHelper::lockMouseInWindow(true));
  vn::test::awaitTask(MouseHelper::setCursorVisibility(false));
  vn::test::awaitTask(MouseHelper::setSystemCursor(u"click"_s));
  vn::test::awaitTask(MouseHelper::moveMouseToCenter(QPointF(5, -3)));
  ASSERT_EQ(calls.size(), 4);
  EXPECT_EQ(calls[0].first, u"lockMouseInWindow"_s);
  EXPECT_EQ(calls[0].second.toMap(), (QVariantMap{{u"islock"_s, true}}));
  EXPECT_EQ(calls[1].second.toMap(), (QVariantMap{{u"isVisible"_s, false}}));
  EXPECT_EQ(calls[2].second.toMap(), (QVariantMap{{u"cursorName"_s, u"click"_s}}));
  EXPECT_EQ(calls[3].second.toMap().value(u"dy"_s).toDouble(), -3.0);
}

TEST_F(MouseHelperTest, EmptyOrWrongAnswersTakeTheDefaults) {
  EXPECT_FALSE(vn::test::awaitTask(MouseHelper::isLocalMouse()).has_value());
  EXPECT_FALSE(vn::test::awaitTask(MouseHelper::startMouseEventMonitor()));
  answers.insert(u"changeCursorShape"_s, u"yes"_s);
  EXPECT_FALSE(vn::test::awaitTask(MouseHelper::changeCursorShape(u"{}"_s, 1.5)).has_value());
  answers.insert(u"isLocalMouse"_s, true);
  EXPECT_EQ(vn::test::awaitTask(MouseHelper::isLocalMouse()), std::optional<bool>(true));
  // The text travels as UTF-8 bytes.
  EXPECT_EQ(calls[2].second.toMap().value(u"cursordata"_s).toByteArray(), QByteArray("{}"));
}

TEST_F(MouseHelperTest, SessionCallsSurviveAMissingNativeSide) {
  vn::toolkit::MethodChannel(u"mouse_helper/mouse_event"_s).setMethodCallHandler({});
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  MouseHelper::lockMouseInWindowSafely(true);
  const bool logged = vn::test::waitUntil([&] { return log.contains(u"[mouse_helper] [lockMouseInWindow] failed"_s); });
  VnLogger::setImpl(nullptr);
  EXPECT_TRUE(logged);
}

}  // namespace
