// The service configuration with the link off, as the main window sees it directly and as a
// sub-window's messages reach it (dispatched in the main engine, the path the main window's
// receiver takes for a sub-window's request).

#include <gtest/gtest.h>

#include <QtCore/QCborMap>

#include "app_window_manager.h"
#include "await_task.h"
#include "box_store.h"
#include "hive_key_store_impl.h"
#include "i_logger.h"
#include "service_config_file.h"
#include "service_config_window_handlers.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class WarningRecorder final : public ILogger {
 public:
  void logInfo(const QString&) override {}
  void logDebug(const QString&) override {}
  void logWarning(const QString& text) override { warnings << text; }
  void logError(const QString& text, const std::optional<QString>&) override { errors << text; }
  void logRaw(const QString&) override {}
  QStringList warnings;
  QStringList errors;
};

class ServiceConfigLinkOffTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    VnLogger::setImpl(&log);
    const QString dir = dirPath();
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    // With the link off nothing may touch the RPC library, which this test folder lacks.
    VNRpcclientMgr::share().init(false);
    registerServiceConfigHandlers();
  }
  void TearDown() override {
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    VnLogger::setImpl(nullptr);
  }
  QVariant preference(const QString& key) {
    return awaitTask(SharedPreferencesUtils::getData(key));
  }
  QCborValue sendToMain(const QString& method, const QCborMap& request) {
    return awaitTask(AppWindowManager::share().sendMessageToMain(method, request));
  }

  WarningRecorder log;
};

TEST_F(ServiceConfigLinkOffTest, WritesGoToThePreferencesUnderTheBareKeyAndReadsGiveTheDefault) {
  EXPECT_TRUE(setConfigToService(u"need_bind"_s, u"base"_s, u"1"_s));
  EXPECT_EQ(preference(u"need_bind"_s).toString(), u"1"_s);
  EXPECT_FALSE(preference(u"base"_s).isValid());
  // Reads never consult the preferences.
  EXPECT_EQ(getConfigFromService(u"need_bind"_s, u"base"_s, u"0"_s), u"0"_s);
  EXPECT_EQ(getConfigFromService(u"need_bind"_s, u"base"_s, QString()), QString());

  // A per-account write with an empty account name is an empty key.
  EXPECT_TRUE(setConfigToService(QString(), u"need_bind"_s, u"0"_s));
  EXPECT_EQ(preference(QString()).toString(), u"0"_s);
  EXPECT_TRUE(log.warnings.isEmpty());
  EXPECT_TRUE(log.errors.isEmpty());
}

TEST_F(ServiceConfigLinkOffTest, SubWindowMessagesRunTheTwoOperationsInTheMainWindow) {
  const QCborMap write{{u"section"_s, u"base"_s},
                       {u"name"_s, u"need_bind"_s},
                       {u"szValue"_s, u"1"_s},
                       {u"methodTargetId"_s, u"notConfig"_s}};
  EXPECT_EQ(sendToMain(u"setConfigToService"_s, write), QCborValue(true));
  EXPECT_EQ(preference(u"need_bind"_s).toString(), u"1"_s);

  const QCborMap read{{u"section"_s, u"base"_s},
                      {u"name"_s, u"need_bind"_s},
                      {u"szDefault"_s, u"0"_s},
                      {u"methodTargetId"_s, u"notConfig"_s}};
  EXPECT_EQ(sendToMain(u"getConfigFromService"_s, read), QCborValue(u"0"_s));
}

TEST_F(ServiceConfigLinkOffTest, MalformedSubWindowRequestsWriteNothingAndAnswerTheDefault) {
  struct Case {
    const char* what;
    QCborMap request;
  };
  const Case writes[] = {
      {"no value", {{u"section"_s, u"base"_s}, {u"name"_s, u"k"_s}}},
      {"number value", {{u"section"_s, u"base"_s}, {u"name"_s, u"k"_s}, {u"szValue"_s, 1}}},
      {"no name", {{u"section"_s, u"base"_s}, {u"szValue"_s, u"1"_s}}},
      {"null section", {{u"section"_s, QCborValue()}, {u"name"_s, u"k"_s}, {u"szValue"_s, u"1"_s}}},
  };
  for (const Case& write : writes) {
    EXPECT_EQ(sendToMain(u"setConfigToService"_s, write.request), QCborValue(false)) << write.what;
  }
  EXPECT_FALSE(preference(u"k"_s).isValid());
  EXPECT_EQ(log.warnings.size(), 4);

  EXPECT_EQ(sendToMain(u"getConfigFromService"_s,
                       QCborMap{{u"section"_s, 3}, {u"name"_s, u"k"_s}, {u"szDefault"_s, u"d"_s}}),
            QCborValue(u"d"_s));
  EXPECT_EQ(sendToMain(u"getConfigFromService"_s, QCborMap{}), QCborValue(QString()));
}

}  // namespace
