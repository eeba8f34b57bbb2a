// The language setting against the stand-in local service (through the stand-in RPC library loaded
// in this process): what reaches the service's "base"/"language", read from its request log.

#include <QtCore/QJsonArray>

#include "await_task.h"
#include "main_client_e2e.h"
#include "p_store.h"
#include "locale_settings_controller.h"
#include "rpcclient_events.h"
#include "store_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::sections::LanguageType;
using vn::service_e2e::ServiceRun;
using vn::test::awaitTask;

namespace {

class LocaleServiceE2eTest : public StoreTest {
 protected:
  static void SetUpTestSuite() { service = vn::service_e2e::startServiceWithMainClient(); }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    ASSERT_NE(service, nullptr);
    StoreTest::SetUp();
    PStore config(u"config"_s);
    awaitTask(config.get(u"any"_s));
    logMark = service->requests().size();
  }
  // The values written to base/language since the test began, in order.
  QStringList languageWrites() const {
    QStringList values;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = logMark; i < lines.size(); ++i) {
      const QJsonArray args = lines[i].value("args"_L1).toArray();
      if (lines[i].value("fn"_L1).toString() == u"set_config"_s && args.contains(u"base"_s) &&
          args.contains(u"language"_s)) {
        values << args.last().toString();
      }
    }
    return values;
  }
  bool waitForWrites(qsizetype count) {
    return vn::service_e2e::waitUntil([&] { return languageWrites().size() >= count; });
  }

  static inline ServiceRun* service = nullptr;
  qsizetype logMark = 0;
};

}  // namespace

TEST_F(LocaleServiceE2eTest, EachLanguageReachesTheServiceOnce) {
  auto controller = std::make_shared<LocaleSettingsController>(
      LocaleSettingsController::Hooks{[] { return QLocale(u"en_US"_s); }, {}, [] { return false; }});
  awaitTask(controller->init());
  ASSERT_TRUE(waitForWrites(1));
  EXPECT_EQ(languageWrites(), QStringList{u"0"_s});

  awaitTask(controller->changeLocale(LanguageType::lang_zh_TW));
  ASSERT_TRUE(waitForWrites(2));
  awaitTask(controller->changeLocale(LanguageType::lang_ko_KR));
  ASSERT_TRUE(waitForWrites(3));
  EXPECT_EQ(languageWrites(), (QStringList{u"0"_s, u"2"_s, u"1"_s}));
  EXPECT_EQ(service->command({{u"cmd"_s, u"config"_s}, {u"section"_s, u"base"_s}, {u"key"_s, u"language"_s}})
                .value("value"_L1),
            QJsonValue(u"1"_s));

  // A later "connected" has nothing new to send.
  controller->callbackVNRPCStateNotify(1, {});
  vn::service_e2e::waitUntil([] { return false; }, nullptr, 300);
  EXPECT_EQ(languageWrites().size(), 3);
}
