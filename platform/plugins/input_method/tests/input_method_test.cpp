// Code fields switch the input method through the "input_method" channel; without a native side
// nothing fails.
#include <gtest/gtest.h>

#include "await_task.h"
#include "channel_exceptions.h"
#include "input_method.h"
#include "input_method_standin.h"
#include "method_channel.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "input_method_utils.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(InputMethodTest, FocusSwitchesToEnglishAndBack) {
  vn::plugins::input_method::install();
  InputMethodUtils::changeFocus(true);
  InputMethodUtils::changeFocus(false);
  // changeFocus() returns nothing to await, so the test waits until both calls have been recorded.
  EXPECT_TRUE(vn::test::waitUntil([] { return vn::plugins::input_method::calls().size() == 2; }));
  EXPECT_EQ(vn::plugins::input_method::calls(),
            (QStringList{u"setEnglishInputMethod"_s, u"restoreInputMethod"_s}));
  vn::plugins::input_method::uninstall();
}

// install() is left out on purpose: both calls find no handler.
TEST(InputMethodTest, AMissingNativeSideIsIgnored) {
  InputMethodUtils::setEnglishInputMethod();
  InputMethodUtils::restoreInputMethod();
  // The failed calls settle on the loop without escaping.
  vn::test::waitUntil([] { return false; }, 100);
  SUCCEED();
}

TEST(InputMethodTest, WebFormsReachTheNativeSide) {
  vn::plugins::input_method::install();
  // Awaiting the task means the call has been answered, and so recorded, before the list is
  // compared; no polling is needed as with changeFocus().
  vn::test::awaitTask(InputMethod::setEnglishInputMethodForWeb());
  vn::test::awaitTask(InputMethod::restoreInputMethodForWeb());
  EXPECT_EQ(vn::plugins::input_method::calls(),
            (QStringList{u"setEnglishInputMethodForWeb"_s, u"restoreInputMethodForWeb"_s}));
  vn::plugins::input_method::uninstall();
}

// Tells two failures apart: an error answer is logged and the awaited task ends normally, while a
// missing handler throws to the caller.
TEST(InputMethodTest, AnErrorAnswerIsPrintedAndNoNativeSideReachesTheCaller) {
  vn::toolkit::MethodChannel(u"input_method"_s)
      .setMethodCallHandler([](const vn::toolkit::MethodCall&, vn::toolkit::MethodResult result) {
        // Only the message, "no keyboard layout", is expected in the log lines below, not the code
        // "busy".
        result.error(u"busy"_s, u"no keyboard layout"_s);
      });
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  vn::test::awaitTask(InputMethod::setEnglishInputMethod());
  vn::test::awaitTask(InputMethod::restoreInputMethodForWeb());
  // The logger is a local object, so the global pointer to it must be cleared before the test
  // ends.
  VnLogger::setImpl(nullptr);
  // The web form and the plain form share their wording: the second line comes from
  // restoreInputMethodForWeb().
  EXPECT_TRUE(log.contains(u"Error setting English input method: no keyboard layout"_s));
  EXPECT_TRUE(log.contains(u"Error restoring English input method: no keyboard layout"_s));
  // An empty handler unregisters the channel, which turns the next call into one with no native
  // side.
  vn::toolkit::MethodChannel(u"input_method"_s).setMethodCallHandler({});
  EXPECT_THROW(vn::test::awaitTask(InputMethod::restoreInputMethod()), vn::toolkit::MissingPluginException);
}

}  // namespace
