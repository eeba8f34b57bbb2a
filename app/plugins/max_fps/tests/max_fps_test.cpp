// The frame-rate plug-in's answers: a number, the text of a number, other texts and nothing; and
// this platform's native side answering the highest screen refresh rate.

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <gtest/gtest.h>

#include "await_task.h"
#include "max_fps.h"
#include "max_fps_native.h"
#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void answer(const QVariant& value) {
  vn::toolkit::MethodChannel(u"max_fps"_s).setMethodCallHandler(
      [value](const vn::toolkit::MethodCall&, vn::toolkit::MethodResult result) { result.success(value); });
}

TEST(MaxFps, AnswersAreReadAsWholeNumbersOrNone) {
  struct Row {
    QVariant answer;
    std::optional<int> expected;
  };
  for (const Row& row : {Row{144, 144}, Row{u"144"_s, 144}, Row{u"abc"_s, std::nullopt}, Row{QVariant(), std::nullopt},
                         Row{0, 0}, Row{-1, -1}, Row{u"59.9"_s, std::nullopt}}) {
    answer(row.answer);
    EXPECT_EQ(vn::test::awaitTask(MaxFps::getMaxFps()), row.expected) << row.answer.toString().toStdString();
  }
  vn::toolkit::MethodChannel(u"max_fps"_s).setMethodCallHandler({});
}

TEST(MaxFps, ThisPlatformsNativeSideAnswersTheFastestScreen) {
  vn::plugins::max_fps::install();
  int fastest = 0;
  for (const QScreen* screen : QGuiApplication::screens()) fastest = std::max(fastest, int(std::lround(screen->refreshRate())));
  EXPECT_EQ(vn::test::awaitTask(MaxFps::getMaxFps()), fastest > 0 ? std::optional<int>(fastest) : std::nullopt);
  vn::plugins::max_fps::uninstall();
}

}  // namespace
