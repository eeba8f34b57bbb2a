// The plug-in row after a host's name redraws only for its own host's changes.

#include "host_panels_fixture.h"
#include "pexa_plugin_list_icons_widget.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;
using hosts_test::hardwareHost;

namespace {

class PexaPluginListIconsWidgetTest : public hosts_test::HostPanelsTest {
 protected:
  static std::shared_ptr<VNHost> appHost(const QString& remoteId, const QString& platform = u"windows"_s,
                                         qint64 statusCode = 0x10000) {
    auto host = hardwareHost(remoteId, platform);
    host->statusCode = statusCode;
    return host;
  }
};

TEST_F(PexaPluginListIconsWidgetTest, ThePluginRowRedrawsOnlyForItsOwnRemoteId) {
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
