#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>

#include "sub_log_config_listener.h"
#include "vn_rc_config.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SubLogConfigListenerTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeSubWindow();
  }

  // The log-folder messages this sub-window sent to the main window, once `count` arrived.
  QStringList pathUpdates(int count) {
    QDeadlineTimer deadline(5'000);
    QStringList paths;
    while (true) {
      paths.clear();
      for (const auto& call : host.calls) {
        if (call.target == 0 && call.method == u"methodLoggerPathUpdate"_s) {
          paths << call.arguments.toMap().value(u"loggerPath"_s).toString(u"<none>"_s);
        }
      }
      if (paths.size() >= count || deadline.hasExpired()) return paths;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  }
};

}  // namespace

TEST_F(SubLogConfigListenerTest, ALogFolderChangeOfTheSettingsReachesTheMainWindow) {
  std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  SubLogConfigListener::install(*config);
  SubLogConfigListener::install(*config);  // once is enough

  config->callbackRpcVNRcConfigChange(VNRcConfigKeys::logPath, {{u"logPath"_s, u"/srv/logs"_s}});
  // Other settings are not the log's business.
  config->callbackRpcVNRcConfigChange(VNRcConfigKeys::autoRun, {{u"autoRun"_s, true}});
  config->callbackRpcVNRcConfigChange(VNRcConfigKeys::logPath, {});
  // Sent in order: a message for the other setting would stand between the two.
  EXPECT_EQ(pathUpdates(2), (QStringList{u"/srv/logs"_s, u""_s}));
}
