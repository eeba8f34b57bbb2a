#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "device_app_list_widget.h"
#include "host_panels_fixture.h"
#include "pexa_plugin_list_icons_widget.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using hosts_test::hardwareHost;

namespace {

class DeviceAppListWidgetTest : public hosts_test::HostPanelsTest {
 protected:
  // A Windows host of the merged-app version (or another platform / status code).
  static std::shared_ptr<VNHost> appHost(const QString& remoteId, const QString& platform = u"windows"_s,
                                         qint64 statusCode = 0x10000) {
    auto host = hardwareHost(remoteId, platform);
    host->statusCode = statusCode;
    return host;
  }
  void scriptApps(const QString& remoteId, const QStringList& names) {
    QJsonArray apps;
    for (const QString& name : names) apps.append(QJsonObject{{u"app_key"_s, name}, {u"app_name"_s, name}});
    script(remoteId, {{u"apps"_s, apps}});
  }
  qsizetype appCalls(const QString& remoteId) const { return callCount(u"/ram/apps/"_s + remoteId); }
  // Runs `change` on the panel and waits until the panel showed the apps it loaded.
  template <typename Panel, typename Change>
  static void changeAndWaitShown(Panel& panel, Change change) {
    QSignalSpy shown(&panel, &AppListPanel::appsShown);
    change();
    EXPECT_TRUE(shown.count() > 0 || shown.wait(5000));
  }
  static QStringList shownApps(const QWidget& panel) {
    QStringList names;
    for (const QWidget* row : panel.findChildren<QWidget*>(u"appRow"_s)) {
      names += row->findChild<QLabel*>()->text();
    }
    return names;
  }
};

TEST_F(DeviceAppListWidgetTest, HostsWithoutMergedAppsAreNeverAsked) {
  const auto linux = appHost(id(1), u"linux"_s);
  const auto older = appHost(id(2), u"windows"_s, 0x200);
  DeviceAppListWidget list(linux);
  DeviceAppsSortWidget sort(linux, false);
  sort.setHost(older);
  list.setHost(older);
  EXPECT_TRUE(list.isNoNeedRequestData());
  QTest::qWait(50);
  EXPECT_EQ(appCalls(id(1)) + appCalls(id(2)), 0);
}

TEST_F(DeviceAppListWidgetTest, TheAppListAsksForcedForEveryOtherHostObject) {
  scriptApps(id(3), {u"Editor"_s, u"Terminal"_s});
  const auto host = appHost(id(3));
  DeviceAppListWidget list(host);
  EXPECT_TRUE(vn::test::waitUntil([&] { return !shownApps(list).isEmpty(); }));
  EXPECT_EQ(appCalls(id(3)), 1);
  EXPECT_EQ(shownApps(list), (QStringList{u"Editor"_s, u"Terminal"_s}));

  list.setHost(host);
  QTest::qWait(50);
  EXPECT_EQ(appCalls(id(3)), 1) << "the same object";
  changeAndWaitShown(list, [&] { list.setHost(appHost(id(3))); });
  EXPECT_EQ(appCalls(id(3)), 2) << "another object of the id, forced though loaded";
}

TEST_F(DeviceAppListWidgetTest, TheSortViewLoadsOnlyForAnotherRemoteId) {
  scriptApps(id(4), {u"A"_s});
  scriptApps(id(5), {u"B"_s});
  DeviceAppsSortWidget detail(appHost(id(4)), false);
  QTest::qWait(50);
  EXPECT_EQ(appCalls(id(4)), 0) << "nothing when made";
  detail.setHost(appHost(id(4)));
  QTest::qWait(50);
  EXPECT_EQ(appCalls(id(4)), 0) << "the same remote id";
  changeAndWaitShown(detail, [&] { detail.setHost(appHost(id(5))); });
  EXPECT_EQ(appCalls(id(5)), 1);
  EXPECT_EQ(shownApps(detail), QStringList{u"B"_s});
  changeAndWaitShown(detail, [&] { detail.setHost(appHost(id(4))); });
  changeAndWaitShown(detail, [&] { detail.setHost(appHost(id(5))); });
  EXPECT_EQ(appCalls(id(5)), 2) << "forced outside the feature panel";

  DeviceAppsSortWidget feature(appHost(id(4)), true);
  changeAndWaitShown(feature, [&] { feature.setHost(appHost(id(5))); });
  EXPECT_EQ(appCalls(id(5)), 2) << "the feature panel takes the earlier load";
}

TEST_F(DeviceAppListWidgetTest, ThePluginRowRedrawsOnlyForItsOwnRemoteId) {
  VNHostMgr cache;
  const auto host = appHost(id(6), u"windows"_s, 0x10000 | VNHost::kQflEnabledBit | VNHost::kQflWorkingBit);
  host->state = HostStateInfo::fromStateJson(QCborMap{{u"state"_s, true}});
  PexaPluginListIconsWidget row(host, &cache);
  const auto shown = [&row] {
    QStringList names;
    for (const QString& name : {u"qflIcon"_s, u"fncIcon"_s}) {
      if (row.findChild<QWidget*>(name)) names << name;
    }
    return names;
  };
  EXPECT_EQ(shown(), QStringList{u"qflIcon"_s});

  host->statusCode = *host->statusCode | VNHost::kFncEnabledBit;
  cache._notifyListenersHostDetailChanged(appHost(id(7)));
  EXPECT_EQ(shown(), QStringList{u"qflIcon"_s});
  cache._notifyListenersHostDetailChanged(appHost(id(6)));
  EXPECT_EQ(shown(), (QStringList{u"qflIcon"_s, u"fncIcon"_s}));
}

}  // namespace
