// A feature that ends in a session window, and a channel the server takes away, close the
// feature's control channel at the push server: the main window's session-store handlers with
// their own services, the account's channel bookkeeping and the real channel manager on the push
// stand-in. Only the window hub is in memory, since this process starts no sub-window.

#include <QtCore/QCborMap>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "channel_mgr_utils.h"
#include "fake_multi_window.h"
#include "local_mgr.h"
#include "plugin_store_manager.h"
#include "plugin_store_services.h"
#include "push_test_fixture.h"
#include "secret_protector.h"
#include "vn_channel_manager.h"
#include "window_identity.h"
#include "ws_receivers.h"

using namespace Qt::Literals::StringLiterals;
using Answer = vn::backend::PushStandinServer::OpenAnswer;

namespace {

class SessionChannelCloseE2eTest : public PushChannelTest {
 protected:
  void SetUp() override {
    PushChannelTest::SetUp();
    auto ports = std::make_shared<ChannelMgrPorts>();
    ports->channelManager = &channels;
    ChannelMgrUtils::setPorts(ports);
    PluginStoreServices::install(nullptr);
    SecretProtector::setKeyFilePath(localDir.filePath(u"key/secret.key"_s));
    auto local = std::make_shared<LocalMgr>();
    local->setFilePathSource([this]() -> std::optional<QString> { return localDir.filePath(u"fsCodeData/config"_s); });
    LocalMgr::install(local);
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().init(
        [] { PluginStoreManager::addHostStoreManagerListener(AppMainWindowsListenerManager::share()); });
  }
  void TearDown() override {
    LocalMgr::install(nullptr);
    AppMainWindowsListenerManager::share().clear();
    AppMainWindowManager::share().clear();
    WindowIdentity::share().clear();
    AppWindowManager::share().resetForTest();
    vn::toolkit::MultiWindow::setInstance(nullptr);
    ChannelMgrUtils::setPorts(nullptr);
    PushChannelTest::TearDown();
  }

  // Opens the channel of `type` on `serialId` as the feature connect screen asks for it, and
  // waits for the server's control id.
  qint64 open(PluginType type, const QString& serialId, bool isFastCode, quint64 controlId) {
    server.queueOpenAnswer(Answer{controlId, 0, std::nullopt});
    ChannelMgrUtils::sendConnectPluginImpl(type, serialId, isFastCode, u"sid-"_s + serialId);
    EXPECT_TRUE(waitUntil([&] { return ChannelMgrUtils::connectionNumberFor(type, serialId).has_value(); }));
    const qint64 number = ChannelMgrUtils::connectionNumberFor(type, serialId).value_or(0);
    EXPECT_TRUE(waitUntil([&] {
      const auto connection = channels.connection(number);
      return connection && connection->controlId() == controlId;
    }));
    return number;
  }
  QStringList closedControlIds() const {
    QStringList ids;
    for (const auto& r : server.received()) {
      if (!r.dispatchTarget.endsWith(u"/ControlClose"_s)) continue;
      const qsizetype at = r.decoded.indexOf(u"\"controlId\":\""_s);
      if (at >= 0) ids << r.decoded.mid(at + 13).section(u'"', 0, 0);
    }
    return ids;
  }
  void receive(const QString& method, const QCborMap& payload) {
    vn::test::awaitTask(host.receiver(method, payload, 0));
  }
  static QCborMap closing(PluginType type, const QString& remoteId, const QString& fastCode, bool isFastCode) {
    QCborMap map;
    map.insert(u"pluginType"_s, int(type));
    map.insert(u"remoteId"_s, remoteId);
    map.insert(u"fastCode"_s, fastCode);
    map.insert(u"isFastCode"_s, isFastCode);
    return map;
  }

  QTemporaryDir localDir;
  VNChannelManager channels{mgr.get()};
  FakeMultiWindow host;
};

TEST_F(SessionChannelCloseE2eTest, TheSessionsCloseMessagesEndOnlyTheirFeaturesChannel) {
  signInConnected();
  const qint64 desktop = open(PluginType::desktop, u"123"_s, false, 71);
  const qint64 file = open(PluginType::file, u"123"_s, false, 72);
  const qint64 partner = open(PluginType::cmd, u"555666"_s, true, 73);

  // By remote id, since the feature was not opened by partner ID.
  receive(u"methodChannelControlClose"_s, closing(PluginType::file, u"123"_s, u"999"_s, false));
  ASSERT_TRUE(waitUntil([&] { return channels.connection(file) == nullptr; })) << closedControlIds().join(u',').toStdString();
  EXPECT_EQ(closedControlIds(), QStringList{u"72"_s});
  EXPECT_NE(channels.connection(desktop), nullptr) << "another feature of the host lost its channel";

  // By partner ID, since the feature was opened by one.
  receive(u"pluginDisconnectTag"_s, closing(PluginType::cmd, u"123"_s, u"555666"_s, true));
  ASSERT_TRUE(waitUntil([&] { return channels.connection(partner) == nullptr; }));
  EXPECT_EQ(closedControlIds(), (QStringList{u"72"_s, u"73"_s}));
  EXPECT_NE(channels.connection(desktop), nullptr);
  // The partner ID's finished connection is counted in the local list.
  ASSERT_TRUE(waitUntil([] { return QFile::exists(LocalMgr::share().getFilePath().value_or(QString())); }));
  vn::test::awaitTask(LocalMgr::share().readFsFromFile());
  EXPECT_EQ(LocalMgr::share().hasItemWithName(u"555666"_s), (FsModel{u"555666"_s, {}, {}, 1, 3}));

  // A feature type the session does not know ends nothing and answers as always.
  receive(u"pluginDisconnectTag"_s, closing(PluginType(40), u"123"_s, u""_s, false));
  spin(50);
  EXPECT_EQ(closedControlIds().size(), 2);
  EXPECT_NE(channels.connection(desktop), nullptr);
}

TEST_F(SessionChannelCloseE2eTest, AChannelTheServerTakesAwayEndsTheOpenChannel) {
  signInConnected();
  const qint64 desktop = open(PluginType::desktop, u"123"_s, false, 81);
  pushdto::KillChannel kill;
  kill.set_killid(81);
  server.sendPush(u"channel/KillChannel"_s, QByteArray::fromStdString(kill.SerializeAsString()));
  ASSERT_TRUE(waitUntil([&] { return channels.connection(desktop) == nullptr; }))
      << closedControlIds().join(u',').toStdString();
  EXPECT_EQ(closedControlIds(), QStringList{u"81"_s});
}

}  // namespace
