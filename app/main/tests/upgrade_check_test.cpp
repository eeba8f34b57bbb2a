// The upgrade check on the service's stored old version: a signed-out start after an upgrade asks
// for the sign-in page and forgets the start destination; anything else at most clears the mark.
#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <optional>

#include "app_helper.h"
#include "await_task.h"
#include "navigation_record.h"
#include "rc_config_store_fixture.h"
#include "shell_events.h"
#include "user_agent_utils.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Runs the check against a fixed package version and collects the mode of each LoginRequestEvent,
// so an empty list means that no sign-in page was asked for.
class UpgradeCheckTest : public RcConfigStoreTest {
 protected:
  void SetUp() override {
    RcConfigStoreTest::SetUp();
    UserAgentUtils::resetForTest();
    // Version and build together are compared with the stored mark as 16.8.0.100.
    UserAgentUtils::setPackageInfo(u"16.8.0"_s, u"100"_s);
    subscription = VNEventBus::registerSubscription<LoginRequestEvent>(
        u"upgrade_check_test"_s, [this](const LoginRequestEvent& event) { modes << event.loginMode; });
  }
  void TearDown() override {
    // The handler writes to a member through this, so it is cancelled before the fixture goes
    // away.
    subscription->cancel();
    UserAgentUtils::resetForTest();
    RcConfigStoreTest::TearDown();
  }

  std::shared_ptr<VNEventSubscription> subscription;
  QList<LoginMode> modes;
};

TEST_F(UpgradeCheckTest, OnlyAnUpgradeSendsASignedOutStartToSignIn) {
  struct Case {
    const char* name;
    QString stored;
    bool signIn;
    QString storedAfter;
  };
  const Case cases[] = {
      {"no mark", u""_s, false, u""_s},
      {"upgraded", u"16.7.9.1"_s, true, u""_s},
      {"the same version", u"16.8.0.100"_s, false, u"16.8.0.100"_s},
      {"a newer version stored", u"17.0.0.1"_s, false, u""_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one store and one navigation record, so the modes, the mark and the
    // destination are all set anew before each check.
    modes.clear();
    port->set(u"base"_s, u"old_version"_s, c.stored);
    awaitTask(NavigationRecord::_instance().setInitialNavigationType(u"device"_s));

    awaitTask(vn::app::AppHelper::checkUpgradeAndRedirect());
    // The bus hands events over through the event loop.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(modes, c.signIn ? QList<LoginMode>{LoginMode::login} : QList<LoginMode>{});
    EXPECT_EQ(port->get(u"base"_s, u"old_version"_s), c.storedAfter);
    const std::optional<QString> destination = awaitTask(NavigationRecord::_instance().getInitialNavigationType());
    EXPECT_EQ(destination.has_value(), !c.signIn) << "the start destination goes only with the sign-in request";
  }
}

}  // namespace
