#include <gtest/gtest.h>

#include "config_rpc/vn_rc_config_rpc.h"
#include "rc_config_store_fixture.h"
#include "vncc_default_config_init.h"
#include "vnrc_default_config_init.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class DefaultRulesTest : public RcConfigStoreTest {
 protected:
  VNRcConfigRpc rpc;
};

TEST_F(DefaultRulesTest, FirstStartWritesEveryDefaultAndMarksEveryRule) {
  VnccDefaultConfigInit runner(rpc);
  awaitTask(runner.initDefaultConfigSafely());
  EXPECT_EQ(preference(u"config_init_rules_hot_Keyboard_key"_s).toString(),
            uR"({"hotKey":true,"keyboardMap":true,"logPath":true,"hotKeyV2":true,"hotKeyV3":true,"hotKeyV4":true})"_s);
  EXPECT_EQ(preference(u"switch_screen_key"_s).toString(), u"8589935092+113"_s);
  EXPECT_EQ(preference(u"switch_tab_key"_s).toString(),
            u"8589935092+[49,50,51,52,53,54,55,56,57,48]"_s);
  EXPECT_EQ(preference(u"close_current_window_key"_s).toString(), u"8589935092+8589935090+119"_s);
  EXPECT_EQ(preference(u"start_text_chat_key"_s).toString(), QString());
  EXPECT_TRUE(preference(u"start_text_chat_key"_s).isValid());
  EXPECT_EQ(preference(u"key_mapping_windows"_s).toInt(),
            keyboard_map::code(KeyboardMapType::control));
  EXPECT_FALSE(preference(u"key_mapping_command"_s).isValid());
  EXPECT_FALSE(preference(u"logpath"_s).toString().isEmpty());
}

TEST_F(DefaultRulesTest, AnUpgradeRunsOnlyTheNewRulesAndKeepsTheUsersKeys) {
  setPreference(u"config_init_rules_hot_Keyboard_key"_s,
                uR"({"hotKey":true,"keyboardMap":1,"logPath":"true","other":false})"_s);
  setPreference(u"switch_screen_key"_s, u"8589935092+97"_s);
  setPreference(u"switch_tab_key"_s, u"8589935090+[49]"_s);
  setPreference(u"video_key"_s, u"8589935092+98"_s);
  VnccDefaultConfigInit runner(rpc);
  awaitTask(runner.initDefaultConfigSafely());
  EXPECT_EQ(preference(u"switch_screen_key"_s).toString(), u"8589935092+97"_s);
  EXPECT_EQ(preference(u"video_key"_s).toString(), u"8589935092+98"_s);
  EXPECT_EQ(preference(u"switch_tab_key"_s).toString(),
            u"8589935092+[49,50,51,52,53,54,55,56,57,48]"_s);
  EXPECT_EQ(preference(u"switch_remote_mouse_key"_s).toString(),
            u"8589935088+8589935092+4294967309"_s);
  EXPECT_EQ(preference(u"minimize_window_key"_s).toString(), u"8589935092+114"_s);
  EXPECT_FALSE(preference(u"logpath"_s).isValid());
  EXPECT_FALSE(preference(u"key_mapping_windows"_s).isValid());
}

TEST_F(DefaultRulesTest, AStoredMapThatDoesNotDecodeRunsEveryRuleAgain) {
  setPreference(u"config_init_rules_hot_Keyboard_key"_s, u"{not json"_s);
  setPreference(u"switch_screen_key"_s, u"8589935092+97"_s);
  VnccDefaultConfigInit runner(rpc);
  awaitTask(runner.initDefaultConfigSafely());
  EXPECT_EQ(preference(u"switch_screen_key"_s).toString(), u"8589935092+113"_s);
  EXPECT_TRUE(runner.isDone(u"hotKeyV4"_s));
}

TEST_F(DefaultRulesTest, AFailingRuleLeavesThePreferenceUnwritten) {
  VnPathProvider::reset();
  VnccDefaultConfigInit runner(rpc);
  awaitTask(runner.initDefaultConfigSafely());  // swallowed
  EXPECT_FALSE(preference(u"config_init_rules_hot_Keyboard_key"_s).isValid());
  EXPECT_TRUE(runner.isDone(u"keyboardMap"_s));
  EXPECT_FALSE(runner.isDone(u"logPath"_s));

  VnrcDefaultConfigInit service(rpc);
  EXPECT_THROW(awaitTask(service.initDefaultConfig()), std::logic_error);
  EXPECT_FALSE(preference(u"config_init_rules_key"_s).isValid());
}

TEST_F(DefaultRulesTest, OverlappingWalksRunTheFolderRuleOnce) {
  VnrcDefaultConfigInit service(rpc);
  auto first = service.initDefaultConfig();
  auto second = service.initDefaultConfig();
  awaitTask(std::move(first));
  awaitTask(std::move(second));
  EXPECT_EQ(port->writes.size(), 1) << port->writes.join(u' ').toStdString();
  EXPECT_EQ(preference(u"config_init_rules_key"_s).toString(), uR"({"shotScreenPath":true})"_s);
  // A later walk finds the rule done.
  awaitTask(service.initDefaultConfig());
  EXPECT_EQ(port->writes.size(), 1);
}

}  // namespace
