// The mouse helper's calls as its native side receives them, and its defaults for empty answers.
#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

#include "await_task.h"
#include "method_channel.h"
#include "mouse_capture_plugin.h"
#include "mouse_helper.h"
#include "controller/rd_split_screen_mouse_capture.h"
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

// The split-screen drag's capture as the "mouse_capture" native side sees it.
class MouseCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vn::toolkit::MethodChannel(u"mouse_capture"_s)
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          calls.append({call.method, call.arguments});
          result.success(answers.value(call.method));
        });
  }
  void TearDown() override { vn::toolkit::MethodChannel(u"mouse_capture"_s).setMethodCallHandler({}); }

  QList<std::pair<QString, QVariant>> calls;
  QHash<QString, QVariant> answers;
};

TEST_F(MouseCaptureTest, OnlyAPlainTrueCountsAndTheClientPointNeedsWholeNumbers) {
  MouseCapturePlugin plugin;
  answers.insert(u"init"_s, true);
  EXPECT_TRUE(vn::test::awaitTask(plugin.init(u"tab-1"_s, 2)));
  EXPECT_EQ(calls[0].second.toMap(), (QVariantMap{{u"idkey"_s, u"tab-1"_s}, {u"channelid"_s, 2}}));
  const struct {
    QVariant answer;
    bool expected;
  } flags[] = {{true, true}, {false, false}, {1, false}, {u"true"_s, false}, {QVariant(), false}};
  for (const auto& row : flags) {
    answers.insert(u"start_drag"_s, row.answer);
    EXPECT_EQ(vn::test::awaitTask(plugin.startDrag()), row.expected) << row.answer.toString().toStdString();
  }
  answers.insert(u"is_over_this_window"_s, true);
  EXPECT_TRUE(vn::test::awaitTask(plugin.isOverThisWindow()));
  EXPECT_FALSE(vn::test::awaitTask(plugin.isOutAllWindows()));
  EXPECT_FALSE(vn::test::awaitTask(plugin.endDrag()));
  EXPECT_FALSE(vn::test::awaitTask(plugin.isDragging()));
  answers.insert(u"screen_to_client"_s, QVariantMap{{u"x"_s, 12}, {u"y"_s, -4}});
  EXPECT_EQ(vn::test::awaitTask(plugin.screenToClient()), std::optional<QPointF>(QPointF(12, -4)));
  answers.insert(u"screen_to_client"_s, QVariantMap{{u"x"_s, 1.5}, {u"y"_s, 2}});
  EXPECT_FALSE(vn::test::awaitTask(plugin.screenToClient()).has_value());
  answers.insert(u"screen_to_client"_s, u"12,4"_s);
  EXPECT_FALSE(vn::test::awaitTask(plugin.screenToClient()).has_value());
  QStringList methods;
  for (const auto& call : calls) methods.append(call.first);
  EXPECT_EQ(methods.mid(6, 4), (QStringList{u"is_over_this_window"_s, u"is_out_all_windows"_s, u"end_drag"_s,
                                            u"is_dragging"_s}));
}

TEST_F(MouseCaptureTest, TheDragsDefaultCaptureIsThePluginAndSurvivesAMissingNativeSide) {
  const std::shared_ptr<RdSplitScreenMouseCapture> capture = RdSplitScreenMouseCapture::create();
  answers.insert(u"is_dragging"_s, true);
  answers.insert(u"screen_to_client"_s, QVariantMap{{u"x"_s, 7}, {u"y"_s, 9}});
  EXPECT_TRUE(vn::test::awaitTask(capture->isDragging()));
  EXPECT_EQ(vn::test::awaitTask(capture->screenToClient()), std::optional<QPoint>(QPoint(7, 9)));
  vn::toolkit::MethodChannel(u"mouse_capture"_s).setMethodCallHandler({});
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  vn::test::awaitTask(capture->init(u"tab-1"_s, 0));
  const bool dragging = vn::test::awaitTask(capture->isDragging());
  const std::optional<QPoint> point = vn::test::awaitTask(capture->screenToClient());
  VnLogger::setImpl(nullptr);
  EXPECT_FALSE(dragging);
  EXPECT_FALSE(point.has_value());
  EXPECT_TRUE(log.contains(u"[rd_split_screen_mouse_capture] [isDragging]"_s));
}

}  // namespace
