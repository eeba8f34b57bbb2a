// A start after the network page saved an HTTP proxy with credentials: the start-up reads the
// preferences back, decrypts the protected password and hands it to the proxy manager, and the
// app's own connections then pass the real proxy (tinyproxy with Basic auth) as an authorised
// CONNECT; a password the proxy refuses gets no tunnel.

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtNetwork/QHostInfo>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include "app_helper.h"
#include "await_task.h"
#include "box_store.h"
#include "proxy_helper.h"
#include "proxy_peers.h"
#include "secret_protector.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "wait_until.h"

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class ProxyRestartE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    const QString dir = folder.path();
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    SecretProtector::setKeyFilePath(dir + u"/key/secret.key"_s);
  }
  void TearDown() override {
    PexaProxyManager::share().setProxy(ProxyOptions{});
    awaitTask(BoxStore::share().closeAll());
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    SecretProtector::setKeyFilePath({});
  }
  // What the network page stores for an applied HTTP proxy.
  static void saveHttpProxy(quint16 port, const QString& user, const QString& password) {
    const QList<std::pair<QString, QString>> values{
        {u"proxy_open"_s, u"1"_s},     {u"proxy_auto"_s, u"0"_s},
        {u"proxy_address"_s, u"127.0.0.1"_s}, {u"proxy_port"_s, QString::number(port)},
        {u"proxy_domain"_s, QString()}, {u"proxy_username"_s, user},
        {u"proxy_password"_s, SecretProtector::protect(password)}, {u"proxy_type"_s, u"1"_s}};
    for (const auto& [key, value] : values) awaitTask(SharedPreferencesUtils::setData(key, value));
  }
  // An HTTPS request of the app's network layer to the target: through an HTTP proxy it starts
  // with a CONNECT, and the target sees a connection only when the proxy let it through.
  // The network layer never proxies a loopback address or "localhost", so the target is named by
  // this machine's own name, which the proxy resolves to the loopback address it listens on.
  static QString targetName() { return QHostInfo::localHostName(); }
  static std::optional<QHostAddress> targetAddress() {
    for (const QHostAddress& address : QHostInfo::fromName(targetName()).addresses()) {
      if (address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) return address;
    }
    return std::nullopt;
  }
  static bool tunnelTo(QTcpServer& target) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(u"https://%1:%2/probe"_s.arg(targetName()).arg(target.serverPort())));
    request.setTransferTimeout(8000);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    const bool through = vn::test::waitUntil([&] { return target.hasPendingConnections() || reply->isFinished(); }, 9000) &&
                         target.hasPendingConnections();
    reply->abort();
    while (QTcpSocket* accepted = target.nextPendingConnection()) delete accepted;
    return through;
  }

  QTemporaryDir folder;
};

TEST_F(ProxyRestartE2eTest, TheStartUpHandsTheDecryptedPasswordToTheProxyAndTheAppsConnectionsPassIt) {
  vn::test::peers::TinyproxyPeer proxy("u", "p");
  ASSERT_TRUE(proxy.start());
  const std::optional<QHostAddress> address = targetAddress();
  if (!address) GTEST_SKIP() << "this machine's name does not resolve to a loopback address";
  QTcpServer target;
  ASSERT_TRUE(target.listen(*address));
  saveHttpProxy(proxy.port(), u"u"_s, u"p"_s);
  EXPECT_NE(awaitTask(SharedPreferencesUtils::getData(u"proxy_password"_s)).toString(), u"p"_s);

  awaitTask(vn::app::AppHelper::initProxy());
  const ProxyOptions& options = PexaProxyManager::share().options();
  EXPECT_EQ(options.type, ProxyOptions::Type::http);
  EXPECT_EQ(options.port, proxy.port());
  EXPECT_EQ(options.userName, u"u"_s);
  EXPECT_EQ(options.password, u"p"_s);
  EXPECT_EQ(QNetworkProxy::applicationProxy().password(), u"p"_s);

  ASSERT_TRUE(tunnelTo(target)) << proxy.log();
  const QString log = QString::fromStdString(proxy.log());
  EXPECT_TRUE(log.contains(u"CONNECT"_s)) << log.toStdString();
  EXPECT_TRUE(log.contains(QString::number(target.serverPort()))) << log.toStdString();
}

TEST_F(ProxyRestartE2eTest, APasswordTheProxyRefusesGetsNoTunnelAndAClosedProxyGoesDirect) {
  vn::test::peers::TinyproxyPeer proxy("u", "p");
  ASSERT_TRUE(proxy.start());
  const std::optional<QHostAddress> address = targetAddress();
  if (!address) GTEST_SKIP() << "this machine's name does not resolve to a loopback address";
  QTcpServer target;
  ASSERT_TRUE(target.listen(*address));
  saveHttpProxy(proxy.port(), u"u"_s, u"wrong"_s);
  awaitTask(vn::app::AppHelper::initProxy());
  EXPECT_EQ(PexaProxyManager::share().options().password, u"wrong"_s);
  EXPECT_FALSE(tunnelTo(target));

  awaitTask(SharedPreferencesUtils::setData(u"proxy_open"_s, u"0"_s));
  awaitTask(vn::app::AppHelper::initProxy());
  EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
  EXPECT_TRUE(tunnelTo(target));
}

}  // namespace
