// Unbinding this PC through the real dialog with the row actions' own defaults, against the
// stand-in service Tarvel (its RPC library loaded in this process, its answers set with
// vn-service-ctl) and the app's preferences in a temporary folder.
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "await_task.h"
#include "box_store.h"
#include "checkbox/pexa_checkbox.h"
#include "device_column_type.h"
#include "hive_key_store_impl.h"
#include "host_row_action_services.h"
#include "main_client_e2e.h"
#include "root_dialog_fixture.h"
#include "row_services_recorder.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "vn_host_mgr.h"

namespace {

using vn::service_e2e::ServiceRun;
using vn::test::awaitTask;

constexpr qint64 kPluginBits = VNHost::kQflEnabledBit | VNHost::kQflWorkingBit | VNHost::kFncEnabledBit |
                               VNHost::kFncWorkingBit;
// Nobody is signed in here, so the preference carries the empty user id.
const QString kAutoBindKey = u"needAutoBind_"_s;

class UnbindServiceTest : public RootDialogFixture {
 protected:
  static void SetUpTestSuite() {
    service = vn::service_e2e::startServiceWithMainClient();
    ASSERT_NE(service, nullptr);
  }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    RootDialogFixture::SetUp();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(_boxes.isValid());
    const QString dir = _boxes.path();
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    ASSERT_TRUE(awaitTask(SharedPreferencesUtils::setData(kAutoBindKey, true)));
    HostRowActionServices::install(nullptr);
    ctl({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"unbind"_s}, {u"clear"_s, true}});
    mark = service->requests().size();
    own = VNHostMgr::share().selfHost();
    ownBits = own->statusCode;
    own->statusCode = kPluginBits;
  }
  void TearDown() override {
    if (own) own->statusCode = ownBits;
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    RootDialogFixture::TearDown();
  }
  void settle() {
    passLock();
    QApplication::processEvents();
  }
  static void ctl(const QJsonObject& command) {
    QProcess tool;
    tool.start(QString::fromUtf8(VN_SERVICE_CTL_PATH),
               {QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(tool.waitForFinished(10'000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  }
  // The arguments of each "unbind" the service served since the test began.
  QList<QJsonArray> unbinds() const {
    QList<QJsonArray> found;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = mark; i < lines.size(); ++i) {
      if (lines[i].value(u"fn"_s).toString() == u"unbind"_s) found.append(lines[i].value(u"args"_s).toArray());
    }
    return found;
  }
  bool autoBindKept() { return awaitTask(SharedPreferencesUtils::getData(kAutoBindKey)).toBool(); }
  QJsonValue serviceConfig(const QString& section, const QString& key) {
    return service->command({{u"cmd"_s, u"config"_s}, {u"section"_s, section}, {u"key"_s, key}}).value(u"value"_s);
  }
  // Answers the unbind question, ticking the keep option first when asked.
  void confirm(bool keepPasswordData) {
    ASSERT_NE(alert(), nullptr);
    ASSERT_EQ(alert()->options().title, u"Unbind this device"_s);
    if (keepPasswordData) {
      auto* option = alert()->findChild<PexaCheckbox*>();
      ASSERT_NE(option, nullptr);
      click(option);
    }
    pressSure();
  }

  static inline ServiceRun* service = nullptr;
  qsizetype mark = 0;
  std::shared_ptr<VNHost> own;
  std::optional<qint64> ownBits;

 private:
  QTemporaryDir _boxes;
};

TEST_F(UnbindServiceTest, TheServiceUnbindsClearingOrKeepingThePasswordDataAsTheOptionSays) {
  struct Row {
    bool keep;
    bool clearAsked;
  };
  for (const Row row : {Row{false, true}, Row{true, false}}) {
    SCOPED_TRACE(row.keep);
    mark = service->requests().size();
    ASSERT_TRUE(awaitTask(SharedPreferencesUtils::setData(kAutoBindKey, true)));
    own->statusCode = kPluginBits;
    const auto host = rowtest::accountHost(u"2000000077"_s);
    host->statusCode = kPluginBits | 0x8;
    bool unbound = false;
    QCoro::Task<> unbinding = DeviceItemUtils::unbindLocalHost(delegate->context(), host, [&] { unbound = true; });
    settle();
    confirm(row.keep);
    awaitTask(std::move(unbinding));
    EXPECT_EQ(unbinds(), QList<QJsonArray>{QJsonArray{row.clearAsked}});
    EXPECT_TRUE(unbound);
    EXPECT_EQ(host->statusCode, std::optional<qint64>(0x8));
    EXPECT_EQ(own->statusCode, std::optional<qint64>(0));
    EXPECT_FALSE(autoBindKept());
    EXPECT_EQ(serviceConfig(u"base"_s, u"need_bind"_s), QJsonValue(u"0"_s));
    EXPECT_TRUE(toastText().isEmpty());
  }
}

TEST_F(UnbindServiceTest, ARefusalOfTheServiceToastsCloseFailedAndKeepsEverything) {
  ctl({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"unbind"_s}, {u"results"_s, QJsonArray{false, false}}});
  const auto host = rowtest::accountHost(u"2000000077"_s);
  host->statusCode = kPluginBits | 0x8;
  bool unbound = false;
  QCoro::Task<> unbinding = DeviceItemUtils::unbindLocalHost(delegate->context(), host, [&] { unbound = true; });
  settle();
  confirm(false);
  awaitTask(std::move(unbinding));
  EXPECT_EQ(unbinds().size(), 1);
  EXPECT_EQ(toastText(), u"Close Failed"_s);
  EXPECT_FALSE(unbound);
  EXPECT_EQ(host->statusCode, std::optional<qint64>(kPluginBits | 0x8));
  EXPECT_EQ(own->statusCode, std::optional<qint64>(kPluginBits));
  EXPECT_TRUE(autoBindKept());

  // The direct unbinding reports the refusal too.
  EXPECT_FALSE(awaitTask(DeviceItemUtils::unbindLocalHostDirectly()));
  EXPECT_EQ(unbinds().size(), 2);
  EXPECT_EQ(own->statusCode, std::optional<qint64>(kPluginBits));
  EXPECT_TRUE(autoBindKept());
}

TEST_F(UnbindServiceTest, TheDirectUnbindingClearsThePasswordDataAndThisPcsPluginBits) {
  EXPECT_TRUE(awaitTask(DeviceItemUtils::unbindLocalHostDirectly()));
  EXPECT_EQ(unbinds(), QList<QJsonArray>{QJsonArray{true}});
  EXPECT_EQ(own->statusCode, std::optional<qint64>(0));
  EXPECT_FALSE(autoBindKept());
  settle();
  EXPECT_TRUE(openDialogs().isEmpty());
}

}  // namespace
