// The port-forward item of a host: the notice for hosts that cannot forward, the running
// session's window, and the dialog whose rules become the host's model and start the feature.
#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include "await_task.h"
#include "port_forward_dialog_utils.h"
#include "port_forward_manager.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<VNHost> hostOn(const QString& remoteId, const QString& platform) {
  const QByteArray json =
      QStringLiteral(R"({"remote_id":"%1","info":{"name":"host %1"},"state":{"state":true,"osname":{"platform":"%2"}}})")
          .arg(remoteId, platform)
          .toUtf8();
  return VNHost::fromRemotesJson(QCborMap::fromJsonObject(QJsonDocument::fromJson(json).object()));
}

class PortForwardEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = PortForwardDialogUtils::services();
    PortForwardDialogUtils::Services& s = PortForwardDialogUtils::services();
    s.findWindow = [this](const QString& keyCode) {
      keyCodes << keyCode;
      return window;
    };
    s.outDock = [this](const QString& id) { outDocked << id; };
    s.pluginItemConnect = [this](QPointer<QWidget>, std::shared_ptr<VNHost> host, PluginItemModel item) -> QCoro::Task<> {
      connected << host->remoteId() + u"/"_s + toString(item.type);
      co_return;
    };
    s.showUnsupportedNotice = [this](QPointer<QWidget>) -> QCoro::Task<> {
      ++notices;
      co_return;
    };
    s.showDialog = [this](QPointer<QWidget>, QString remoteId) -> QCoro::Task<std::optional<QList<PortForwardRule>>> {
      dialogs << remoteId;
      const std::optional<QList<PortForwardRule>> rules = result;
      co_return rules;
    };
    PortForwardManager::share().clear();
  }
  void TearDown() override {
    PortForwardDialogUtils::services() = saved;
    PortForwardManager::share().clear();
  }
  void tapOn(const std::shared_ptr<VNHost>& host) {
    PluginItemModel item;
    item.type = PluginItemType::portforward;
    vn::test::awaitTask(PortForwardDialogUtils::showPortForwardSettingDialog(item, host, nullptr));
  }

  PortForwardDialogUtils::Services saved;
  QCborMap window{{u"isCreated"_s, false}};
  std::optional<QList<PortForwardRule>> result;
  QStringList keyCodes, outDocked, connected, dialogs;
  int notices = 0;
};

TEST_F(PortForwardEntryTest, HostsThatCannotForwardGetTheNoticeOnly) {
  for (const QString& platform : {u"linux"_s, u"pexakvm"_s, u"pexaw7"_s}) {
    tapOn(hostOn(u"R"_s, platform));
  }
  EXPECT_EQ(notices, 3);
  EXPECT_TRUE(keyCodes.isEmpty());
  EXPECT_TRUE(dialogs.isEmpty()) << "no dialog, no rule file";
}

TEST_F(PortForwardEntryTest, ARunningSessionComesOutOfTheDockInsteadOfTheDialog) {
  window = QCborMap{{u"isCreated"_s, true}, {u"subWindowId"_s, u"6"_s}};
  tapOn(hostOn(u"R"_s, u"windows"_s));
  EXPECT_EQ(keyCodes, QStringList{u"remoteScreen?remoteId=R&pluginType=16"_s});
  EXPECT_EQ(outDocked, QStringList{u"6"_s});
  EXPECT_TRUE(dialogs.isEmpty());
  // A registry entry without a window id is no running session.
  window = QCborMap{{u"isCreated"_s, true}, {u"subWindowId"_s, u""_s}};
  tapOn(hostOn(u"R"_s, u"windows"_s));
  EXPECT_EQ(dialogs, QStringList{u"R"_s});
}

TEST_F(PortForwardEntryTest, StartedRulesBecomeTheModelAndConnectTheFeature) {
  tapOn(hostOn(u"R"_s, u"windows"_s));
  EXPECT_EQ(dialogs, QStringList{u"R"_s});
  EXPECT_TRUE(connected.isEmpty()) << "closed without rules";
  result = QList<PortForwardRule>{};
  tapOn(hostOn(u"R"_s, u"windows"_s));
  EXPECT_TRUE(connected.isEmpty()) << "no rules started";
  EXPECT_FALSE(PortForwardManager::share().find(u"R"_s));
  result = QList<PortForwardRule>{{u""_s, u"10.0.0.5"_s, u"3389"_s, true, 0}};
  tapOn(hostOn(u"R"_s, u"windows"_s));
  EXPECT_EQ(connected, QStringList{u"R/PluginItemType.portforward"_s});
  ASSERT_TRUE(PortForwardManager::share().find(u"R"_s));
  EXPECT_EQ(PortForwardManager::share().find(u"R"_s)->rules, *result);
}

}  // namespace
