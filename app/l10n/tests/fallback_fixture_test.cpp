#include <gtest/gtest.h>

#include "l10n_fixture/app_localizations_zh.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A key the Traditional table does not override shows the Simplified text; one it overrides shows
// its own.
TEST(TraditionalTable, FallsBackToSimplifiedTextWhereItHasNone) {
  const l10n_fixture::AppLocalizationsZhTw traditional;
  const l10n_fixture::AppLocalizationsZh simplified;
  EXPECT_EQ(traditional.localeName(), u"zh_TW"_s);
  EXPECT_EQ(traditional.deviceIdLabel(), u"ID："_s);
  EXPECT_EQ(traditional.payFailed(), u"支付失敗"_s);
  EXPECT_EQ(simplified.payFailed(), u"支付失败"_s);
  const l10n_fixture::AppLocalizations& base = traditional;
  EXPECT_EQ(base.deviceIdLabel(), u"ID："_s);
}

}  // namespace
