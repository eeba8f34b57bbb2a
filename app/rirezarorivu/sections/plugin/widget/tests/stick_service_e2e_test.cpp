// The power-on stick dialog hearing the stand-in service Tarvel: message 1043 posted with
// vn-service-ctl reaches the dialog through the service library loaded here and its dispatcher.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "detect_bootstick_dialog.h"
#include "i_vn_rpc_listeners.h"
#include "localization_scope.h"
#include "main_client_e2e.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "rpcclient_events.h"
#include "theme_utils.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

class MarkerListener final : public IVNRPCMsgListener {
 public:
  void callbackVNRPCMsgNotify(int id, const QVariantList&, const vn::core_link::VNMsgHeaderView&) override {
    if (id == 1099) seen = true;
  }
  bool seen = false;
};

class StickServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service = vn::service_e2e::startServiceWithMainClient();
    ASSERT_NE(service, nullptr);
  }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    ASSERT_NE(service, nullptr);
    root = std::make_unique<QWidget>();
    new PexaTheme(root.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    DetectBootStickWidget::hooks().setWakeupStatus = [this] { ++wakeupNotices; };
  }
  void TearDown() override {
    root.reset();
    DetectBootStickWidget::hooks() = {};
  }
  // Posts service message `id` with `items` after the header's address.
  static void post(int id, const QJsonArray& items) {
    const QJsonObject command{{u"cmd"_s, u"post"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, id}, {u"items"_s, items}};
    QProcess ctl;
    ctl.start(QString::fromUtf8(VN_SERVICE_CTL_PATH),
              {QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(ctl.waitForFinished(10'000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
  }

  static inline ServiceRun* service = nullptr;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  std::unique_ptr<QWidget> root;
  int wakeupNotices = 0;
};

TEST_F(StickServiceTest, ABoundStickReportedByTheServiceEndsTheDetection) {
  auto dialog = std::make_unique<DetectBootStickDialog>(root.get());
  // Another status first: the dialog keeps counting. The service's answers arrive in order, so
  // once the bound report is seen the other one was seen before it.
  post(1043, {u"4"_s, 0});
  post(1043, {u"5"_s, 0});
  ASSERT_TRUE(vn::test::waitUntil([&dialog] { return dialog->model().isBound(); }));
  EXPECT_EQ(dialog->content()->firstLine()->text(), u"Devi Vev bound"_s);
  EXPECT_EQ(wakeupNotices, 1);

  // Closed, it hears nothing more: a report and then a marker that only the test's own listener
  // notes; once the marker is in, the report was handed out before it.
  dialog.reset();
  auto marker = std::make_shared<MarkerListener>();
  vNAddListener(marker);
  post(1043, {u"5"_s, 0});
  post(1099, {u"marker"_s, 0});
  ASSERT_TRUE(vn::test::waitUntil([&marker] { return marker->seen; }));
  vnRemoveListener(marker.get());
  EXPECT_EQ(wakeupNotices, 1) << "no dialog was open to tell the host list";
}

}  // namespace
