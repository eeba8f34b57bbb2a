// Where anchors scroll the settings content, how wide the page is, and the hidden-files default
// that a link connection fills in.

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <memory>

#include "await_task.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "rc_config_store_fixture.h"
#include "setup_page_rules.h"

using namespace Qt::Literals::StringLiterals;
using N = SetupAnchorNames;

namespace {

TEST(SetupPageRulesTest, AnchorsJumpToTheirPlaces) {
  const std::pair<N, int> jumps[] = {{N::none, 0},          {N::appAuth, 0},         {N::systemVerify, 0},
                                     {N::customPwdVerify, 0}, {N::autoRun, 0}, {N::locakAccessRestriction, 620}};
  for (const auto& [name, offset] : jumps) {
    EXPECT_EQ(setupAnchorScroll(name).offset, offset);
    EXPECT_FALSE(setupAnchorScroll(name).toEnd);
  }
  EXPECT_TRUE(setupAnchorScroll(N::folderMapping).toEnd);
}

TEST(SetupPageRulesTest, ThePageIsAtMost700WideWithAMarginUpTo240) {
  struct Case {
    int available;
    int page;
    int margin;
  };
  for (const Case c : {Case{1200, 700, 240}, Case{800, 700, 100}, Case{700, 700, 0}, Case{500, 500, 0}, Case{0, 0, 0}}) {
    const SetupContentWidths widths = setupContentWidths(c.available);
    EXPECT_EQ(widths.page, c.page) << c.available;
    EXPECT_EQ(widths.margin, c.margin) << c.available;
  }
}

class SetupLinkDefaultsTest : public RcConfigStoreTest {};

TEST_F(SetupLinkDefaultsTest, AConnectionFillsAnUnsetHiddenFilesSettingAndKeepsAStoredOne) {
  VNRcConfigRpc rpc;
  auto defaults = std::make_shared<SetupLinkDefaults>(rpc);
  defaults->callbackVNRPCStateNotify(0, {});
  defaults->callbackVNRPCStateNotify(2, {});
  EXPECT_FALSE(port->has(u"base"_s, u"needHideHiddenFile"_s));

  defaults->callbackVNRPCStateNotify(1, {});
  EXPECT_TRUE(QTest::qWaitFor([&] { return defaults->defaultsApplied() == 1; }, 5000));
  EXPECT_EQ(port->get(u"base"_s, u"needHideHiddenFile"_s), u"1"_s);

  port->set(u"base"_s, u"needHideHiddenFile"_s, u"0"_s);
  vn::test::awaitTask(defaults->applyDefaults());
  EXPECT_EQ(port->get(u"base"_s, u"needHideHiddenFile"_s), u"0"_s);
  EXPECT_EQ(defaults->defaultsApplied(), 1);
}

}  // namespace
