/*
 * Runs the manager on a local setting, a captured listener and an applier that records its calls,
 * to check that repeated values do not reach the applier.
 */
#include <gtest/gtest.h>

#include "ssl_auth_mode_manager.h"

namespace {

TEST(SslAuthModeManagerTest, AppliesOnlyWhenTheCertificateSettingChanges) {
  bool setting = true;
  IRcConfigListener* listener = nullptr;
  QList<bool> applied;
  SslAuthModeManager::setConfigSource(
      {[&setting] { return setting; }, [&listener](IRcConfigListener* l) { listener = l; }});
  SslAuthModeManager::setModeApplier([&applied](bool verify) { applied << verify; });
  SslAuthModeManager& manager = SslAuthModeManager::instance();
  manager.reset();

  manager.init();
  ASSERT_EQ(listener, &manager);
  EXPECT_EQ(applied, QList<bool>{true});
  listener->onRcConfigChanged(RcConfigKey::certificateVerify);  // unchanged value
  setting = false;
  listener->onRcConfigChanged(RcConfigKey::other);  // another key: untouched
  EXPECT_EQ(applied, QList<bool>{true});
  listener->onRcConfigChanged(RcConfigKey::certificateVerify);
  // The notice before this one applied false, so this one adds nothing.
  listener->onRcConfigChanged(RcConfigKey::all);
  setting = true;
  listener->onRcConfigChanged(RcConfigKey::all);
  EXPECT_EQ(applied, (QList<bool>{true, false, true}));

  // A core that is not loaded is logged, not thrown.
  SslAuthModeManager::setModeApplier([](bool) { throw std::runtime_error("no core"); });
  // The last value applied was true, so false gets past the comparison and reaches the throwing
  // applier.
  EXPECT_NO_THROW(manager.applyByConfig(false));
  SslAuthModeManager::setModeApplier({});
  // The source's lambdas refer to this test's locals, which the static source would outlive.
  SslAuthModeManager::setConfigSource({});
  manager.reset();
}

}  // namespace
