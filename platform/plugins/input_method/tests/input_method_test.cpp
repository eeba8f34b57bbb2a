// Code fields switch the input method through the "input_method" channel; without a native side
// nothing fails.
#include <gtest/gtest.h>

#include "input_method_standin.h"
#include "input_method_utils.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(InputMethodTest, FocusSwitchesToEnglishAndBack) {
  vn::plugins::input_method::install();
  InputMethodUtils::changeFocus(true);
  InputMethodUtils::changeFocus(false);
  EXPECT_TRUE(vn::test::waitUntil([] { return vn::plugins::input_method::calls().size() == 2; }));
  EXPECT_EQ(vn::plugins::input_method::calls(),
            (QStringList{u"setEnglishInputMethod"_s, u"restoreInputMethod"_s}));
  vn::plugins::input_method::uninstall();
}

TEST(InputMethodTest, AMissingNativeSideIsIgnored) {
  InputMethodUtils::setEnglishInputMethod();
  InputMethodUtils::restoreInputMethod();
  // The failed calls settle on the loop without escaping.
  vn::test::waitUntil([] { return false; }, 100);
  SUCCEED();
}

}  // namespace
