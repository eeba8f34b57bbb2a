#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "plugin_store_fixture.h"
#include "rd_property_data.h"

using namespace Qt::Literals::StringLiterals;
using namespace plugin_store_test;
using vn::test::awaitTask;

namespace {

// A session's property record whose stored texts and settings go through the main window's real
// handlers; its core shows one 1920 x 1080 display and answers no property.
class StorePropertyPeer final : public RdPropertyPeer {
 public:
  explicit StorePropertyPeer(QString id) : _id(std::move(id)) {}
  bool hasConnector() const override { return true; }
  std::optional<qint64> readInteger(RdCoreProperty) override { return std::nullopt; }
  QList<RdRemoteScreen> displayDetails() override { return {}; }
  std::optional<RDisplaySettingItem> currentDisplaySetting(int) override { return storeMode(); }
  std::optional<QList<RDisplaySettingItem>> allDisplaySettings(int) override {
    return QList<RDisplaySettingItem>{storeMode()};
  }
  void controlDesktopPresetSize(int, int) override {}
  QString remoteId() const override { return _id; }
  bool isRemoteLinux() const override { return false; }
  bool isRemoteHarmony() const override { return false; }
  QCoro::Task<bool> isRemoteSettingRecovery() override { return PluginStoreManager::isRemoteSettingRecovery(); }
  QCoro::Task<QString> currentDesktopProperty(QString id) override {
    return PluginStoreManager::currentRemoteDesktopProperty(std::move(id));
  }
  QCoro::Task<> updateDesktopProperty(QString id, QString json) override {
    QCoro::Task<bool> writing = PluginStoreManager::updateRemoteDesktopProperty(std::move(json), std::move(id));
    co_await std::move(writing);
  }
  QCoro::Task<QString> accountName() override { co_return u"ann"_s; }
  QCoro::Task<QString> currentUserProperty(QString account) override {
    return PluginStoreManager::currentRemoteUserProperty(std::move(account));
  }
  QCoro::Task<> updateUserProperty(QString account, QString json) override {
    QCoro::Task<bool> writing = PluginStoreManager::updateRemoteUserProperty(std::move(json), std::move(account));
    co_await std::move(writing);
  }
  QCoro::Task<bool> isRemoteControlSettingFullScreen() override {
    return PluginStoreManager::isRemoteControlSettingFullScreen();
  }
  QCoro::Task<bool> getRemoteControlSettingCloseConfirm() override {
    return PluginStoreManager::getRemoteControlSettingCloseConfirm();
  }
  QCoro::Task<> setRemoteControlSettingCloseConfirm(bool value) override {
    return PluginStoreManager::setRemoteControlSettingCloseConfirm(value);
  }
  QCoro::Task<bool> getCloudRecordRememberSwitch(QString id) override {
    return PluginStoreManager::getCloudRecordRememberSwitch(std::move(id));
  }

 private:
  static RDisplaySettingItem storeMode() {
    RDisplaySettingItem item;
    item.width = 1920;
    item.height = 1080;
    item.color = 32;
    return item;
  }
  QString _id;
};

QJsonObject storedObject(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

class RdPropertyStoreTest : public PluginStoreTest {};

TEST_F(RdPropertyStoreTest, ASessionRestoresAndSavesThroughTheMainWindowsHandlers) {
  settings->recovery = true;
  ASSERT_TRUE(awaitTask(PluginStoreManager::updateRemoteDesktopProperty(
      uR"({"currentPerformanceMode":4,"currentFps":60,"currentClarity":2,"lastWindowWidth":900})"_s, u"R1"_s)));
  ASSERT_TRUE(awaitTask(PluginStoreManager::updateRemoteUserProperty(
      uR"({"isShowQuitConfirm":false,"showedSmartZPlaySound":true})"_s, u"ann"_s)));

  RdPropertyData record;
  awaitTask(record.initPropertyData(std::make_shared<StorePropertyPeer>(u"R1"_s), std::nullopt, false, false, false));
  EXPECT_EQ(record.currentFps, FPSType::fps60);
  EXPECT_EQ(record.lastWindowWidth, 900);
  EXPECT_TRUE(record.showedSmartZPlaySound);
  EXPECT_TRUE(record.isShowQuitConfirm);
  EXPECT_EQ(settings->remoteControlCloseConfirm, false) << "the legacy flag now says closing does not ask";

  record.lastWindowWidth = 1234;
  awaitTask(record.savePropertyData());
  const QJsonObject host = storedObject(awaitTask(PluginStoreManager::currentRemoteDesktopProperty(u"R1"_s)));
  EXPECT_EQ(host.value(u"lastWindowWidth"_s).toDouble(), 1234);
  EXPECT_EQ(host.value(u"currentFps"_s).toInt(), 60);
  EXPECT_EQ(host.value(u"currentPerformanceMode"_s).toInt(), 4);

  awaitTask(record.saveReconnectSnapshotFromCurrent(u"sid-1"_s));
  QJsonObject user = storedObject(awaitTask(PluginStoreManager::currentRemoteUserProperty(u"ann"_s)));
  EXPECT_TRUE(user.value(u"pendingReconnectRestore"_s).toBool());
  EXPECT_EQ(user.value(u"reconnectSid"_s).toString(), u"sid-1"_s);
  EXPECT_TRUE(user.value(u"showedSmartZPlaySound"_s).toBool());
  EXPECT_TRUE(user.value(u"isShowQuitConfirm"_s).toBool());
  awaitTask(record.clearReconnectSnapshotAndSave());
  user = storedObject(awaitTask(PluginStoreManager::currentRemoteUserProperty(u"ann"_s)));
  EXPECT_FALSE(user.value(u"pendingReconnectRestore"_s).toBool());
  EXPECT_EQ(user.value(u"reconnectSid"_s).toString(), QString());
}

TEST_F(RdPropertyStoreTest, WithRecoveryOffEachSessionStartsFromTheTemplateAndStoresNothingPerHost) {
  settings->recovery = true;
  const QString stored = uR"({"currentPerformanceMode":4,"currentFps":60,"lastWindowWidth":900})"_s;
  ASSERT_TRUE(awaitTask(PluginStoreManager::updateRemoteDesktopProperty(stored, u"R2"_s)));
  settings->recovery = false;

  RdPropertyData record;
  awaitTask(record.initPropertyData(std::make_shared<StorePropertyPeer>(u"R2"_s),
                                    RemoteTemplateModuleConfig::defaultConfig(), false, false, false));
  EXPECT_EQ(record.currentFps, FPSType::fps15);
  EXPECT_EQ(record.lastWindowWidth, 0);
  record.lastWindowWidth = 1234;
  awaitTask(record.savePropertyData());
  settings->recovery = true;
  EXPECT_EQ(storedObject(awaitTask(PluginStoreManager::currentRemoteDesktopProperty(u"R2"_s)))
                .value(u"lastWindowWidth"_s)
                .toDouble(),
            900);
}

}  // namespace
