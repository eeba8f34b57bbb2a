// The international edition's start with the live service links: the stand-in service receives
// the change notice and then the regional hosts, in order, and keeps them in its configuration
// file.

#include <QtCore/QFile>
#include <QtCore/QSettings>

#include "http_test_support.h"
#include "install_settings.h"
#include "service_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RegionServiceLinkE2eTest : public vn::test::StandinHttpTest {
 protected:
  void TearDown() override {
    qunsetenv("VN_INSTALL_SETTINGS");
    StandinHttpTest::TearDown();
  }
  void writeSettings() {
    const QString salt = vn::platform::installSetting(u"region"_s, u"location_api_salt"_s);
    QFile file(dir.filePath(u"install-settings.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[region]\nlocation_api_host=" + standin().authority(u"api"_s).toUtf8() +
               "\nlocation_api_salt=" + salt.toUtf8() + "\n");
    file.close();
    qputenv("VN_INSTALL_SETTINGS", file.fileName().toUtf8());
  }
  QTemporaryDir dir;
};

TEST_F(RegionServiceLinkE2eTest, TheServiceGetsTheNoticeThenTheElevenHostsInOrder) {
  vn::service_e2e::ServiceRun service;
  ASSERT_TRUE(service.ready());
  writeSettings();
  QFile ca(dir.filePath(u"ca.pem"_s));
  ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
  ca.write(testCaPem());
  ca.close();

  vn::service_e2e::ProbeRun probe({u"--ca"_s, ca.fileName()});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForStderr(u"[region_probe] done"_s)) << probe.stderrText().toStdString();
  probe.process().waitForFinished(10000);
  EXPECT_EQ(probe.process().state(), QProcess::NotRunning);
  EXPECT_EQ(probe.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(probe.process().exitCode(), 0);
  EXPECT_TRUE(probe.stderrText().contains(u"[region_probe] done overseas=true config=true"_s))
      << probe.stderrText().toStdString();

  const QString host = standin().authority(u"api"_s);
  QStringList changes;
  for (const QJsonObject& call : probe.calls()) {
    const QString fn = call.value("fn"_L1).toString();
    const QJsonArray args = call.value("args"_L1).toArray();
    if (fn == u"notify_server_change_api"_s) {
      QStringList hosts;
      for (qsizetype i = 1; i < args.size(); ++i) hosts.append(args[i].toString());
      changes.append(u"notify:"_s + hosts.join(u','));
    } else if (fn == u"set_config"_s && args.size() >= 4) {
      changes.append(args[1].toString() + u'/' + args[2].toString() + u'=' + args[3].toString());
    }
  }
  QStringList expected{u"notify:"_s + QStringList(5, host).join(u','),
                       u"base/is_overseas_country=US"_s};
  for (const QString& key : {u"vnapiserver"_s, u"clientapi"_s, u"client_apiserver"_s,
                             u"client2_apiserver"_s, u"remote_vnapiserver"_s,
                             u"client3_apiserver"_s, u"passport_apiserver"_s, u"cc_apiserver"_s,
                             u"guard_apiserver"_s, u"vn_tk_apiserver"_s, u"tk_apiserver"_s}) {
    expected.append(u"base/"_s + key + u'=' + host);
  }
  // The link's status message marks the service overseas too, unless the hosts went out before it.
  EXPECT_LE(changes.removeAll(u"base/is_overseas=1"_s), 1);
  EXPECT_EQ(changes, expected);

  QSettings written(service.configPath(), QSettings::IniFormat);
  EXPECT_EQ(written.value(u"base/is_overseas_country"_s).toString(), u"US"_s);
  EXPECT_EQ(written.value(u"base/remote_vnapiserver"_s).toString(), host);
  EXPECT_EQ(written.value(u"base/tk_apiserver"_s).toString(), host);
}

}  // namespace
